"""A GSM modem on a pseudo-terminal for the day: it answers the AT commands the program sends,
takes the SMS it submits (AT+CMGS and a PDU), and lists incoming messages until they are deleted."""
import os
import pty
import threading
import time
import tty


def semi_octets(digits):
    """A phone number as swapped semi-octets, padded with F."""
    digits = digits + ("F" if len(digits) % 2 else "")
    return "".join(digits[i + 1] + digits[i] for i in range(0, len(digits), 2))


def deliver_pdu(sender, text, stamp="62115180000023"):
    """An SMS-DELIVER in UCS2 from an international number, with a service centre in front; its
    TPDU length in octets."""
    centre = "0891" + semi_octets("8613800100500")
    ud = text.encode("utf-16-be").hex().upper()
    tpdu = "04%02X91%s0008%s%02X%s" % (len(sender), semi_octets(sender), stamp, len(ud) // 2, ud)
    return centre + tpdu, len(tpdu) // 2


def decode_submit(pdu):
    """An SMS-SUBMIT as the program writes it: (destination, text, TPDU length in octets)."""
    b = bytes.fromhex(pdu)
    i = 1 + b[0]  # the service centre's part
    tpdu_start = i
    first = b[i]
    i += 2  # first octet, message reference
    digits = b[i]
    i += 2  # the address's length and type
    raw = b[i:i + (digits + 1) // 2].hex().upper()
    number = "".join(raw[k + 1] + raw[k] for k in range(0, len(raw), 2)).rstrip("F")
    i += (digits + 1) // 2
    i += 1  # protocol identifier
    dcs = b[i]
    i += 1
    vpf = (first >> 3) & 3
    i += {0: 0, 2: 1}.get(vpf, 7)
    udl = b[i]
    i += 1
    ud = b[i:]
    if first & 0x40:  # a user data header: a part of a long message
        ud = ud[1 + ud[0]:]
    if dcs & 0x0C != 0x08:
        raise ValueError("the SMS is not in UCS2 (DCS %02X)" % dcs)
    return number, ud.decode("utf-16-be"), len(b) - tpdu_start, udl


class GsmModem:
    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        self.device = os.ttyname(self.slave)
        self.lines, self.submitted, self.inbox = [], [], []
        self.stopped = False
        self.lock = threading.Lock()
        threading.Thread(target=self.run, daemon=True).start()

    def receive(self, sender, text):
        """An incoming message, listed by AT+CMGL until the program deletes it."""
        with self.lock:
            self.inbox.append((len(self.inbox) + 1, *deliver_pdu(sender, text)))

    def send(self, text):
        os.write(self.master, text.encode("latin-1"))

    def commands(self, prefix):
        with self.lock:
            return [line for line in self.lines if line.startswith(prefix)]

    def listing(self):
        with self.lock:
            return "".join("\r\n+CMGL: %d,0,,%d\r\n%s" % (n, length, pdu) for n, pdu, length in self.inbox) + "\r\n\r\nOK\r\n"

    def answer(self, line):
        if line.startswith("AT+CSCA?"):
            return '\r\n+CSCA: "+8613800100500",145\r\n\r\nOK\r\n'
        if line.startswith("AT+CGMI"):
            return "\r\nSIEMENS\r\n\r\nOK\r\n"
        if line.startswith("AT+CMGL="):
            return self.listing()
        if line.startswith("AT+CMGD="):
            n = int(line.split("=")[1].split(",")[0])
            with self.lock:
                self.inbox = [m for m in self.inbox if m[0] != n]
        return "\r\nOK\r\n"

    def run(self):
        line, pdu_length = b"", None
        while not self.stopped:
            try:
                data = os.read(self.master, 512)
            except OSError:
                time.sleep(0.05)
                continue
            for c in data:
                if pdu_length is not None:  # the PDU after AT+CMGS, up to Ctrl-Z
                    if c == 0x1A:
                        with self.lock:
                            self.submitted.append((pdu_length, line.decode("latin-1").strip()))
                        self.send("\r\n+CMGS: %d\r\n\r\nOK\r\n" % len(self.submitted))
                        line, pdu_length = b"", None
                    elif c == 0x1B:
                        line, pdu_length = b"", None
                        self.send("\r\nOK\r\n")
                    elif c not in (0x0D, 0x0A) or line:
                        line += bytes([c])
                    continue
                if c in (0x0D, 0x0A):
                    if line:
                        text = line.decode("latin-1")
                        line = b""
                        with self.lock:
                            self.lines.append(text)
                        self.send(text + "\r")  # the modem's echo
                        if text.startswith("AT+CMGS="):
                            pdu_length = int(text.split("=")[1])
                            self.send("\r\n> ")
                        else:
                            self.send(self.answer(text))
                    continue
                line += bytes([c])

    def close(self):
        self.stopped = True
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
