/*
 * Translates between Qt key codes and Windows virtual-key codes, both ways. Letters, digits and F1
 * to F12 are worked out by offset from the start of their range, and other keys are looked up in
 * one table that both directions share. A key found in neither gives 0.
 */
#include "platform/forms/keys.h"

#include <QKeyEvent>

namespace forms {
namespace {

struct KeyPair {
    int qt;
    int vk;
};
// The first match wins in either direction, so the order matters for codes listed twice: 13 turns
// back into Key_Return, not Key_Enter, and 186 into Key_Colon.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab},       {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},   {Qt::Key_Escape, vk::Escape}, {Qt::Key_Space, vk::Space},
    {Qt::Key_Left, vk::Left},      {Qt::Key_Up, vk::Up},         {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},      {Qt::Key_Delete, vk::Delete}, {Qt::Key_Minus, vk::Minus},
    {Qt::Key_PageUp, 33},          {Qt::Key_PageDown, 34},       {Qt::Key_End, 35},
    {Qt::Key_Home, 36},            {Qt::Key_Insert, 45},         {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},         {Qt::Key_Alt, 18},            {Qt::Key_Period, 190},
    {Qt::Key_Comma, 188},          {Qt::Key_Colon, 186},         {Qt::Key_Semicolon, 186},
};

}  // namespace

int virtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    // Digits of the number pad have codes of their own.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event.modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    // Has to come before the table search, which would answer 189 for the minus of the number pad
    // too.
    if (key == Qt::Key_Minus && (event.modifiers() & Qt::KeypadModifier)) return 109;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

int qtKeyOf(int virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= 112 && virtualKey <= 123) return Qt::Key_F1 + (virtualKey - 112);
    for (const KeyPair& k : kKeys)
        if (k.vk == virtualKey) return k.qt;
    return 0;
}

}  // namespace forms
