/*
 * Shows a table of cells in a Qt table view, with grid row 0 drawn as the view's header, so view
 * row r is grid row r + 1. The cells and column settings live in a table model; the setters write
 * there and then signal the view, while changes of size run between Qt's begin and end calls.
 * Typed text takes another path: the delegate opens an editor, its commit reaches the model's
 * setData, and that refuses or stores the text and raises the edit event. Delegate and header read
 * the model's own vectors by reference, so the model must stay alive as long as the view uses it.
 */
#include "platform/forms/egrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QtMath>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QPoint>
#include <QScrollBar>
#include <QPainter>
#include <QTableView>
#include <QTextLayout>
#include <QFontMetrics>
#include <QStyle>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "platform/typedinput.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

// 2 is centre and 3 is right; any other number, 0 included, falls to left. The vertical centre is
// joined to all three.
Qt::Alignment qtAlignment(int align)
{
    return (align == 2 ? Qt::AlignHCenter : align == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A cell as a refusal names it, by its row and its column's heading: "第1行 说明".
std::string cellName(int r, int c, const std::string& heading)
{
    // A column without a heading is named by its grid number, which counts from 0: row 1, column 2
    // gives "第1行 第2列".
    return "第" + std::to_string(r) + "行 " + (heading.empty() ? "第" + std::to_string(c) + "列" : heading);
}

}  // namespace

// Grid rows are model rows + 1: row 0 is shown as the view's header.
class EGrid::Model : public QAbstractTableModel {
public:
    // Nested rather than file-local: the model of EGrid, which is not file-local, holds it.
    struct Cell {
        std::string text;
        // 1 left, 2 centre, 3 right, as qtAlignment reads it.
        int align = 1;
        bool readOnly = false;
        int back = -1;  // none of its own
        int fore = -1;  // none of its own: the view's text colour
        bool checked = false;
        // A number kept for the program; nothing is drawn from it.
        int itemData = 0;
        Picture picture;
    };

    // The grid owns this model and so outlives it; the reference serves to raise the grid's events
    // from setData.
    explicit Model(EGrid& grid) : grid_(grid) {}

    // Starts as the heading row with a single cell. Row 0 is there at all times, since the public
    // calls refuse to go below one row or to delete it, and each row holds exactly widths.size()
    // cells.
    std::vector<std::vector<Cell>> rows{std::vector<Cell>(1)};
    // Its length is the column count. kinds, decimals, negatives and choices are indexed by the
    // same column and must keep that length, which is why resizeColumns changes them together.
    std::vector<int> widths{64};
    int defaultWidth = 64;
    // Merged areas as row1, col1, row2, col2.
    std::vector<std::array<int, 4>> merges;
    // The delegate holds references to this vector and to choices; both may be resized or written
    // in place.
    std::vector<int> kinds{column::Text};
    // Decimals of a numeric column's shown number; -1 shows the text as it is.
    std::vector<int> decimals{-1};
    // Whether a numeric column takes a number below 0.
    std::vector<bool> negatives{true};
    // The entries a Choice column's drop-down offers.
    std::vector<std::vector<std::string>> choices{{}};
    int rowHeight = 20;
    int headerHeight = -1;  // below 0: the header row follows rowHeight
    // The switch for the whole grid; a cell takes edits only when this is on and its own readOnly
    // is off.
    bool editable = true;
    bool stripe = false;
    // Chosen by grid row number, so the first row under the heading takes odd.
    int odd = 0xFFFFFF;
    int even = 0xFFFFFF;

    int gridRows() const { return static_cast<int>(rows.size()); }
    int gridCols() const { return static_cast<int>(widths.size()); }
    // Row 0 counts as inside, so the heading's text and alignment are set through the same calls
    // as any cell's.
    bool inside(int r, int c) const { return r >= 0 && r < gridRows() && c >= 0 && c < gridCols(); }
    // No range check here: a caller asks inside() or cuts its range with cutRange first.
    Cell& at(int r, int c) { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
    const Cell& at(int r, int c) const { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
    int kind(int c) const { return kinds[static_cast<std::size_t>(c)]; }

    // A cell's own colour wins over the stripe, and the stripe over white. The heading row takes
    // no stripe.
    int background(int r, int c) const
    {
        const Cell& cell = at(r, c);
        if (cell.back >= 0) return cell.back;
        if (stripe && r > 0) return (r % 2) ? odd : even;
        return 0xFFFFFF;
    }

    // Tells the view that grid cells changed.
    void changed(int r1, int c1, int r2, int c2)
    {
        // The range is in grid rows and may span the heading: rows 0 to 3 signal the header and
        // also model rows 0 to 2. A range of row 0 alone signals the header only.
        if (r2 >= 1) emit dataChanged(index(std::max(r1, 1) - 1, c1), index(r2 - 1, c2));
        if (r1 == 0) emit headerDataChanged(Qt::Horizontal, c1, c2);
    }

    // Expects before from 1 to gridRows(), the latter appending. Before grid row 3 means model row
    // 2.
    void insertGridRow(int before)
    {
        // Qt requires the rows to change only between the begin and end calls, and rowCount() to
        // agree with them; otherwise the view's rows and selection no longer match the model.
        beginInsertRows(QModelIndex(), before - 1, before - 1);
        rows.insert(rows.begin() + before, std::vector<Cell>(widths.size()));
        endInsertRows();
        // Stripes belong to positions, so every row below the new one changes colour.
        if (stripe) changed(1, 0, gridRows() - 1, gridCols() - 1);
    }

    // Many rows at the end in one step: the view takes them in once, not row by row.
    void appendGridRows(int count)
    {
        // Nothing to do for 0 or less, which lets setRowCount pass a plain difference even when
        // the grid has just shrunk.
        if (count <= 0) return;
        // With 3 grid rows and 2 to add, the view has rows 0 and 1 and is told of new rows 2 to 3.
        beginInsertRows(QModelIndex(), gridRows() - 1, gridRows() - 2 + count);
        rows.resize(rows.size() + static_cast<std::size_t>(count), std::vector<Cell>(widths.size()));
        endInsertRows();
        if (stripe) changed(1, 0, gridRows() - 1, gridCols() - 1);
    }

    // The rows from r to the end in one step.
    void removeGridRowsFrom(int r)
    {
        // Expects r of at least 1, so the heading stays. An r at or past the end removes nothing.
        if (r >= gridRows()) return;
        // With 5 grid rows and r = 3, grid rows 3 and 4 go, which are model rows 2 to 3.
        beginRemoveRows(QModelIndex(), r - 1, gridRows() - 2);
        rows.erase(rows.begin() + r, rows.end());
        endRemoveRows();
    }

    void removeGridRow(int r)
    {
        beginRemoveRows(QModelIndex(), r - 1, r - 1);
        rows.erase(rows.begin() + r);
        endRemoveRows();
        // The rows below have moved up by one and changed between odd and even, so they need
        // repainting; after the last row's removal there are none.
        if (stripe && r < gridRows()) changed(r, 0, gridRows() - 1, gridCols() - 1);
    }

    // A table's cells have no children, so Qt expects 0 for any valid parent, here and in
    // columnCount.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : gridRows() - 1; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : gridCols(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Back from the view's row to the grid's; the heading is served by headerData instead.
        const int r = index.row() + 1, c = index.column();
        if (!inside(r, c)) return {};
        const Cell& cell = at(r, c);
        switch (role) {
        case Qt::DisplayRole:
            // Only what is shown gets the column's decimals. An editor asks for EditRole and gets
            // the stored text, so 3.14159 shown as 3.14 is still edited in full.
            if (kind(c) == column::Number && decimals[static_cast<std::size_t>(c)] >= 0)
                return QVariant(toQ(shownNumber(cell.text, decimals[static_cast<std::size_t>(c)])));
            [[fallthrough]];
        case Qt::EditRole:
            // A check box or picture column shows no text, even when its cells hold one.
            return kind(c) == column::CheckBox || kind(c) == column::Picture ? QVariant() : QVariant(toQ(cell.text));
        case Qt::CheckStateRole:
            // An invalid value means no check box is drawn; any valid one, unchecked included,
            // draws one.
            return kind(c) == column::CheckBox ? QVariant(cell.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
        case Qt::DecorationRole:
            return cell.picture.empty() ? QVariant() : QVariant(cell.picture.image());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlignment(cell.align));
        // A brush is returned for every cell, plain white included, so the view's own base colour
        // does not show through.
        case Qt::BackgroundRole:
            return QBrush(toQColour(background(r, c)));
        case Qt::ForegroundRole:
            // Without a colour of its own the cell returns nothing, and the painter falls back to
            // the view's palette.
            return cell.fore >= 0 ? QVariant(QBrush(toQColour(cell.fore))) : QVariant();
        default:
            return {};
        }
    }

    // Only the text and alignment of row 0 reach the header; a colour, picture or mark set on a
    // heading cell is stored but not drawn.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= gridCols()) return {};
        if (role == Qt::DisplayRole) return toQ(at(0, section).text);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(qtAlignment(at(0, section).align));
        return {};
    }

    // A cell that takes no edits can still be selected and focused. A check box cell is made
    // checkable instead of editable, so it toggles without an editor opening.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int r = index.row() + 1, c = index.column();
        if (!inside(r, c) || !editable || at(r, c).readOnly) return f;
        return f | (kind(c) == column::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
    }

    // Called for the operator's edits. The program's setters write the cells directly, so neither
    // the checks here nor ev::CellEditEnded apply to them.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const int r = index.row() + 1, c = index.column();
        if (!inside(r, c)) return false;
        if (role == Qt::CheckStateRole) {
            at(r, c).checked = value.toInt() == Qt::Checked;
        } else if (role == Qt::EditRole) {
            // An editor closed without a change is no edit: its cell's handlers do not run again.
            std::string outside;
            // The characters that do not fit GBK are collected in outside; if there are any, the
            // whole edit is refused, not just those characters.
            std::string text = fromQ(value.toString(), outside);
            // A character GBK cannot hold would be lost without a word: the cell keeps what it held.
            if (!outside.empty()) {
                const std::string message = platform::outsideGbkRefusal(cellName(r, c, at(0, c).text), outside);
                // Handed to the loop instead of shown here, in the middle of the editor's commit.
                // The lambda holds its own copy of the message because it may run after this
                // function has returned.
                postToLoop([message] { showMessageBox(message, 0, "提示"); });
                return false;
            }
            // This comes before the checks, so a text the program stored that would not pass them
            // can be opened and closed without a refusal.
            if (text == at(r, c).text) return true;
            // The checks take text by reference and may rewrite it, so what is stored below is the
            // accepted form.
            if ((kind(c) == column::Number || kind(c) == column::Money) && !checkNumber(r, c, text)) return false;
            if ((kind(c) == column::Date || kind(c) == column::DateTime) && !checkDate(r, c, text)) return false;
            at(r, c).text = std::move(text);
        } else {
            return false;
        }
        // The value is stored and the view told before the event is raised, so a handler that
        // reads the cell finds the new value. A toggled check box comes through here too.
        emit dataChanged(index, index);
        grid_.raise(ev::CellEditEnded, r, c);
        return true;
    }

    // A number typed into a numeric cell is a plain finite decimal with no more decimals than its
    // column shows; it is kept in its plain form ("1,000" as 1000). Anything else is refused with
    // the row and column named, and the cell keeps what it held.
    bool checkNumber(int r, int c, std::string& text) const
    {
        // Blank is accepted in a numeric cell and means no number.
        if (text.find_first_not_of(" \t") == std::string::npos) return true;
        // -1 when the column has no decimals set; it is passed to the reader as it is.
        const int shown = decimals[static_cast<std::size_t>(c)];
        const platform::TypedNumber number =
            platform::readTypedNumber(text, {.negative = negatives[static_cast<std::size_t>(c)], .decimals = shown});
        if (number.problem.empty()) {
            // A plain decimal stays as typed ("12.50"); separators, full-width digits and "-0" do not.
            if (text.find_first_not_of("0123456789.-") != std::string::npos || (number.value == 0 && text.find('-') != std::string::npos))
                text = number.text;
            // From here setData stores text, which is either what was typed or the reader's plain
            // form.
            return true;
        }
        const std::string message = platform::fieldProblem(cellName(r, c, at(0, c).text), number.problem) + "，未修改";
        postToLoop([message] { showMessageBox(message, 0, "提示"); });
        return false;
    }

    // A date typed into a date cell is read by the date boxes' one reader and kept in its column's
    // form (a date alone typed into a date-and-time cell at 00:00, a time typed into a date cell
    // dropped); a blank cell stays blank. Anything else is refused with the row and column named,
    // and the cell keeps what it held.
    bool checkDate(int r, int c, std::string& text) const
    {
        if (text.find_first_not_of(" \t") == std::string::npos) return true;
        // The reader works on a copy, so text changes only when the date is accepted.
        std::string typed = text;
        // An empty message means accepted; otherwise it is the refusal to show, already carrying
        // the cell's name.
        const std::string message =
            platform::readTypedDateBox(cellName(r, c, at(0, c).text), typed, kind(c) == column::DateTime, false);
        if (message.empty()) {
            text = typed;
            return true;
        }
        postToLoop([message] { showMessageBox(message, 0, "提示"); });
        return false;
    }

    // Both grows and shrinks. Cells past the new count are dropped; new columns start as text
    // columns of the default width, without decimals or entries and taking negatives.
    void resizeColumns(std::size_t n)
    {
        // A reset makes the view forget its section sizes, current cell and selection, so the
        // caller must run applyLayout afterwards.
        beginResetModel();
        for (auto& row : rows) row.resize(n);
        widths.resize(n, defaultWidth);
        kinds.resize(n, column::Text);
        decimals.resize(n, -1);
        negatives.resize(n, true);
        choices.resize(n);
        endResetModel();
    }

private:
    EGrid& grid_;
};

// When false, every cell is drawn by the style alone, without the shorter way of paintPlainCell.
bool plainCellPainting = true;

namespace {
// The header row draws a merged area of row 0 as one section with the text of its first column.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    // Points at the model's own list, so a merge needs only a repaint of the header. Null until
    // the grid's constructor sets it.
    const std::vector<std::array<int, 4>>* merges = nullptr;

protected:
    // Qt paints section by section, so each section of a merged area paints the whole area clipped
    // to its own part. With columns 1 to 3 each 50 wide, section 2 draws a heading 150 wide and
    // shows its middle 50.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        if (merges)
            for (const auto& m : *merges) {
                // An area is row1, col1, row2, col2. One that starts below row 0 is the view's
                // span and does not concern the header.
                if (m[0] != 0 || section < m[1] || section > m[3]) continue;
                const int left = sectionViewportPosition(m[1]);
                const int right = sectionViewportPosition(m[3]) + sectionSize(m[3]);
                painter->save();
                painter->setClipRect(rect);
                // Passing the first column as the section is what brings in that column's text and
                // alignment for the whole width.
                QHeaderView::paintSection(painter, QRect(left, rect.top(), right - left, rect.height()), m[1]);
                painter->restore();
                return;
            }
        QHeaderView::paintSection(painter, rect, section);
    }
};

// A Choice column is edited through a drop-down list of its entries; other columns as usual. The
// grid hears of every editor before it opens.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    // kinds and choices are the model's vectors, not copies, so a change of a column's kind or
    // entries holds from the next paint or editor on.
    ChoiceDelegate(QObject* parent, EGrid& grid, const std::vector<int>& kinds,
                   const std::vector<std::vector<std::string>>& choices)
        : QStyledItemDelegate(parent), grid_(grid), kinds_(kinds), choices_(choices)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The short way is tried first; it returns false before drawing anything, so the style can
        // then paint the whole cell.
        if (!plainCellPainting || !paintPlainCell(painter, option, index)) QStyledItemDelegate::paint(painter, option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Raised before the kinds and entries are read below, so a handler can still set the
        // entries this very editor will offer.
        grid_.raise(ev::CellEditStarting, index.row() + 1, index.column());
        const auto c = static_cast<std::size_t>(index.column());
        if (c >= kinds_.size() || kinds_[c] != column::Choice) {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            unlimitedLineEdit(qobject_cast<QLineEdit*>(editor));
            // Characters refused as they are typed or pasted are refused in the cell's name.
            if (editor) editor->setProperty(kFieldCaption, toQ(cellName(index.row() + 1, index.column(), grid_.cellText(0, index.column()))));
            // A date cell is typed as the date box of its kind is.
            auto* line = qobject_cast<QLineEdit*>(editor);
            // The cast gives null when the editor is no line box, and the column is checked
            // against the list before kinds_ is read.
            if (line && c < kinds_.size() && (kinds_[c] == column::Date || kinds_[c] == column::DateTime))
                typeLineAsDate(*line, kinds_[c] == column::DateTime);
            return editor;
        }
        // The parent owns the box. The list is filled from the entries as they are now, so later
        // changes show only in the next editor.
        auto* box = new QComboBox(parent);
        for (const std::string& entry : choices_[c]) box->addItem(toQ(entry));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A cell text that is none of the entries gives index -1, which leaves the box with
        // nothing chosen.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The chosen entry goes through setData like typed text, so an unchanged choice raises no
        // event.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A cell of one line of text that fits, not selected and without the focus, drawn as the style
    // draws it but with one text layout instead of three (size, elision, drawing): most cells of a
    // filled list. False leaves anything else to the style.
    bool paintPlainCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        // Selection and focus have their own look, which is left to the style.
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) return false;
        const auto c = static_cast<std::size_t>(index.column());
        if (c < kinds_.size() && (kinds_[c] == column::CheckBox || kinds_[c] == column::Picture)) return false;
        const QVariant shown = index.data(Qt::DisplayRole);
        // An invalid value passes as an empty text; a value of another type needs the style's own
        // conversion.
        if (shown.isValid() && shown.typeId() != QMetaType::QString) return false;
        if (index.data(Qt::DecorationRole).isValid()) return false;
        const QString text = shown.toString();
        // A break in the text means several lines, while only one line is laid out here.
        if (text.contains(QChar::LineFeed) || text.contains(QChar::CarriageReturn) || text.contains(QChar::LineSeparator))
            return false;
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        // cellTextWidth reckons with the same margin. If one changes, the other must too, or
        // columns sized to their text would cut it.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        QTextLayout layout;
        if (!text.isEmpty()) {
            QTextOption textOption;
            const bool wraps = option.features & QStyleOptionViewItem::WrapText;
            textOption.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
            textOption.setTextDirection(option.direction);
            textOption.setAlignment(QStyle::visualAlignment(option.direction, align));
            layout.setFont(option.font);
            layout.setTextOption(textOption);
            // Lays out only the first line. The layout is captured by reference, so a second call
            // replaces the text and line that are drawn at the end.
            const auto layOut = [&](const QString& t) {
                layout.setText(t);
                layout.beginLayout();
                QTextLine line = layout.createLine();
                line.setLineWidth(textRect.width());
                line.setPosition(QPointF(0, 0));
                layout.endLayout();
                return line;
            };
            QTextLine line = layOut(text);
            // Even one line does not fit the cell's height, so the style decides what to show.
            if (line.height() > textRect.height()) return false;
            // With wrapping on, the first line may end before the text does; the rest would be
            // lost from sight without a mark.
            const bool more = line.textLength() < text.size();
            if (more || line.naturalTextWidth() > textRect.width()) {
                // Too long: the style shows more lines where they fit; else it elides the one line
                // that shows, marked as cut when the text went on past it.
                if (option.textElideMode == Qt::ElideNone || 2 * line.height() <= textRect.height()) return false;
                QString shownLine = text.left(line.textLength());
                if (more) shownLine += QChar(0x2026);
                line = layOut(QFontMetrics(option.font).elidedText(shownLine, option.textElideMode, textRect.width()));
            }
        }
        // From here on the cell is painted, so every reason to return false has to stand above
        // this point; otherwise the style would paint over a half-drawn cell.
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.canConvert<QBrush>()) {
            const QBrush brush = qvariant_cast<QBrush>(back);
            if (brush.style() != Qt::NoBrush) {
                const QPointF origin = painter->brushOrigin();
                // A patterned brush starts at the cell's corner this way; the painter is shared by
                // all cells, so its origin is put back.
                painter->setBrushOrigin(option.rect.topLeft());
                painter->fillRect(option.rect, brush);
                painter->setBrushOrigin(origin);
            }
        }
        if (text.isEmpty()) return true;
        // The palette's text colour differs for a disabled view and for one in an inactive window.
        // It is used only when the cell has no colour of its own.
        QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) group = QPalette::Inactive;
        const QVariant fore = index.data(Qt::ForegroundRole);
        const QColor colour = fore.canConvert<QBrush>() ? qvariant_cast<QBrush>(fore).color() : option.palette.color(group, QPalette::Text);
        const QRect lineRect = QStyle::alignedRect(option.direction, align, QSize(textRect.width(), qCeil(layout.lineAt(0).height())), textRect);
        // The pen and the clip must not reach the next cell, which is drawn with the same painter.
        painter->save();
        painter->setPen(colour);
        painter->setClipRect(option.rect);
        layout.draw(painter, QPointF(textRect.x(), lineRect.top()));
        painter->restore();
        return true;
    }

    EGrid& grid_;
    const std::vector<int>& kinds_;
    const std::vector<std::vector<std::string>>& choices_;
};

QTableView* makeView(QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setHorizontalHeader(new GridHeader(view));
    // Hidden, but still what holds the row heights.
    view->verticalHeader()->hide();
    // Qt's own minimum would keep rows taller; setRowHeight allows them down to 1.
    view->verticalHeader()->setMinimumSectionSize(1);
    // The operator cannot drag row heights; the program's setRowHeight still works.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets a column be set to width 0, which the width setters allow.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setHighlightSections(false);
    // Without this the header sends no sectionClicked, and clicks on headings would raise no
    // event.
    view->horizontalHeader()->setSectionsClickable(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // These only ask for an editor; the model's flags still refuse it for a read-only cell or a
    // grid that is not editable.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return view;
}
// The cast holds because the constructor hands Control a widget made by makeView and nothing else.
QTableView* viewOf(const EGrid& grid) { return static_cast<QTableView*>(grid.widget()); }
}  // namespace

// A numeric cell shows its number with the column's decimals; a text that is no number as it is.
std::string shownNumber(const std::string& text, int decimals)
{
    if (text.empty() || decimals < 0) return text;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod read nothing, so the text does not start with a number.
    if (end == text.c_str()) return text;
    while (*end == ' ') ++end;
    // Anything but spaces after the number makes it a text: "12 kg" is shown as it stands.
    if (*end != '\0') return text;
    char buffer[64];
    // "3.14159" with 2 decimals becomes "3.14". "-0.004" first becomes "-0.00" and loses its sign
    // below, giving "0.00".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // "-0" or a negative rounded to nothing shows as 0.
    if (buffer[0] == '-' && std::string_view(buffer + 1).find_first_not_of("0.") == std::string_view::npos) return buffer + 1;
    return buffer;
}

EGrid::EGrid(Window& window, std::string name)
    : Control(window, std::move(name), makeView(window.widget())), model_(std::make_unique<Model>(*this))
{
    QTableView* view = viewOf(*this);
    // In a Qt scroll area the mouse events over the cells go to the viewport, not to the view
    // itself.
    watch(view->viewport());
    // Must come before the selection model is connected below, since setModel gives the view a new
    // selection model.
    view->setModel(model_.get());
    view->setItemDelegate(new ChoiceDelegate(view, *this, model_->kinds, model_->choices));
    static_cast<GridHeader*>(view->horizontalHeader())->merges = &model_->merges;
    QObject::connect(view, &QTableView::clicked, view,
                     [this](const QModelIndex& i) { raise(ev::CellClicked, i.row() + 1, i.column()); });
    // A click on a heading is reported as row 0, the same event as for a data cell.
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view,
                     [this](int section) { raise(ev::CellClicked, 0, section); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex& i) {
                         // When the current cell is cleared the index is invalid and no event is
                         // raised, so resetRows and setFocusCell can clear it silently.
                         if (i.isValid()) raise(ev::CurrentCellChanged, i.row() + 1, i.column());
                     });
    applyLayout();
}

EGrid::~EGrid()
{
    // The view outlives this object until the window widget goes; it must not read a dead model.
    viewOf(*this)->setModel(nullptr);
}

// Brings the view in line with the sizes kept in the model. Needed after a model reset, which
// loses the column widths on the view's side.
void EGrid::applyLayout()
{
    QTableView* view = viewOf(*this);
    view->verticalHeader()->setDefaultSectionSize(model_->rowHeight);
    // A negative height makes the heading as tall as a default row; 0 hides it altogether.
    const int header = model_->headerHeight < 0 ? model_->rowHeight : model_->headerHeight;
    view->horizontalHeader()->setFixedHeight(header);
    view->horizontalHeader()->setVisible(header > 0);
    for (int c = 0; c < model_->gridCols(); ++c) view->setColumnWidth(c, model_->widths[static_cast<std::size_t>(c)]);
}

int EGrid::rowCount() const { return model_->gridRows(); }

void EGrid::setRowCount(int rows)
{
    // The heading row counts, so 1 means no data rows and less is ignored.
    if (rows < 1) return;
    // At most one of the two calls does anything. From 5 rows to 3, two are removed and 0
    // appended; from 3 to 5, none are removed and two appended.
    model_->removeGridRowsFrom(rows);
    model_->appendGridRows(rows - model_->gridRows());
}

// Leaves the wanted number of rows with every data cell back at its defaults, as removing and
// adding them all would, but keeps the rows that can stay. The heading row is not touched.
void EGrid::resetRows(int rows)
{
    if (rows < 1) return;
    // Merged data cells are view spans that the removal of their rows drops: take that way.
    const bool dataMerges = std::any_of(model_->merges.begin(), model_->merges.end(), [](const auto& m) { return m[2] >= 1; });
    if (dataMerges) {
        // Down to the heading alone first, so that no data row survives to be reused.
        setRowCount(1);
        setRowCount(rows);
        return;
    }
    QTableView* view = viewOf(*this);
    // Before the texts go: the cells it leaves repaint with their old look otherwise.
    view->selectionModel()->clear();
    // From 6 rows to 4, rows 1 to 3 are blanked and the rest removed; from 4 to 6, the same three
    // are blanked and two are appended.
    const int kept = std::min(rows, model_->gridRows());
    for (int r = 1; r < kept; ++r) {
        for (Model::Cell& cell : model_->rows[static_cast<std::size_t>(r)]) cell = Model::Cell();
        // The height is set only where it differs, since each change makes the view lay out again.
        if (view->rowHeight(r - 1) != model_->rowHeight) view->setRowHeight(r - 1, model_->rowHeight);
    }
    if (kept > 1) model_->changed(1, 0, kept - 1, model_->gridCols() - 1);
    model_->removeGridRowsFrom(rows);
    model_->appendGridRows(rows - model_->gridRows());
    // The kept rows would otherwise leave the view scrolled to where the earlier content was read.
    view->verticalScrollBar()->setValue(0);
}

int EGrid::colCount() const { return model_->gridCols(); }

void EGrid::setColCount(int cols)
{
    if (cols < 1) return;
    model_->resizeColumns(static_cast<std::size_t>(cols));
    // The reset inside resizeColumns dropped the widths on the view's side.
    applyLayout();
}

int EGrid::defaultRowHeight() const { return model_->rowHeight; }
void EGrid::setDefaultRowHeight(int height)
{
    model_->rowHeight = std::max(1, height);
    QTableView* view = viewOf(*this);
    // Rows given a height of their own lose it here. The bound leaves out the heading, which
    // follows through applyLayout unless it has its own height.
    for (int r = 0; r + 1 < model_->gridRows(); ++r) view->setRowHeight(r, model_->rowHeight);
    applyLayout();
}

int EGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rowCount()) return -1;
    if (row == 0) return model_->headerHeight < 0 ? model_->rowHeight : model_->headerHeight;
    return viewOf(*this)->rowHeight(row - 1);
}

void EGrid::setRowHeight(int row, int height)
{
    if (row == 0) {
        // From now on the heading no longer follows the default row height. 0 is allowed and hides
        // it, whereas a data row stays at least 1 high.
        model_->headerHeight = std::max(0, height);
        applyLayout();
        return;
    }
    if (row < 1 || row >= rowCount()) return;
    viewOf(*this)->setRowHeight(row - 1, std::max(1, height));
}

void EGrid::setDefaultColumnWidth(int width)
{
    model_->defaultWidth = std::max(0, width);
    // Overrides widths set earlier for single columns; columns added later take the default too.
    for (int c = 0; c < colCount(); ++c) setColumnWidth(c, model_->defaultWidth);
}

int EGrid::columnWidth(int col) const
{
    return col >= 0 && col < colCount() ? model_->widths[static_cast<std::size_t>(col)] : -1;
}
void EGrid::setColumnWidth(int col, int width)
{
    if (col < 0 || col >= colCount()) return;
    // Kept in the model as well as in the view, because applyLayout restores the widths from here.
    model_->widths[static_cast<std::size_t>(col)] = std::max(0, width);
    viewOf(*this)->setColumnWidth(col, std::max(0, width));
}

int EGrid::cellTextWidth(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount()) return 0;
    const QWidget* view = viewOf(*this);
    // The margins the cell painter keeps on each side, and one pixel the text's rounding may take.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // A text 40 wide with a style margin of 2 needs 40 + 2 * 3 + 1 = 47. Outside the grid the
    // answer is 0.
    return view->fontMetrics().horizontalAdvance(toQ(cellText(row, col))) + 2 * margin + 1;
}

int EGrid::columnKind(int col) const { return col >= 0 && col < colCount() ? model_->kind(col) : 0; }
void EGrid::setColumnKind(int col, int kind)
{
    // DateTime is the highest kind. A number outside the range is ignored and the column keeps its
    // kind.
    if (col < 0 || col >= colCount() || kind < 1 || kind > column::DateTime) return;
    model_->kinds[static_cast<std::size_t>(col)] = kind;
    // The stored texts stay as they are; only the way they are shown and edited changes.
    model_->changed(0, col, rowCount() - 1, col);
}

std::vector<std::string> EGrid::columnChoices(int col) const
{
    return col >= 0 && col < colCount() ? model_->choices[static_cast<std::size_t>(col)] : std::vector<std::string>();
}
void EGrid::setColumnChoices(int col, std::vector<std::string> entries)
{
    if (col < 0 || col >= colCount()) return;
    // No repaint: the entries are read only when an editor opens.
    model_->choices[static_cast<std::size_t>(col)] = std::move(entries);
}

int EGrid::columnDecimals(int col) const
{
    return col >= 0 && col < colCount() ? model_->decimals[static_cast<std::size_t>(col)] : -1;
}
void EGrid::setColumnDecimals(int col, int decimals)
{
    // 0 is a setting of its own, showing whole numbers, and differs from the -1 a column starts
    // with, which shows the text as stored.
    if (col < 0 || col >= colCount() || decimals < 0 || decimals > 9) return;
    model_->decimals[static_cast<std::size_t>(col)] = decimals;
    model_->changed(0, col, rowCount() - 1, col);
}

bool EGrid::columnTakesNegative(int col) const
{
    return col < 0 || col >= colCount() || model_->negatives[static_cast<std::size_t>(col)];
}
void EGrid::setColumnTakesNegative(int col, bool takes)
{
    // Applies to numbers typed from now on; those already in the column are not checked again.
    if (col >= 0 && col < colCount()) model_->negatives[static_cast<std::size_t>(col)] = takes;
}

bool EGrid::editable() const { return model_->editable; }
// The view asks the flags at each attempt to edit, so nothing needs repainting.
void EGrid::setEditable(bool v) { model_->editable = v; }

std::string EGrid::cellText(int row, int col) const
{
    // The text as stored, not as a numeric column shows it; empty outside the grid.
    return model_->inside(row, col) ? model_->at(row, col).text : std::string();
}
void EGrid::setCellText(int row, int col, const std::string& text)
{
    if (!model_->inside(row, col)) return;
    // Stored without the checks of typed input and without ev::CellEditEnded. Row 0 sets a
    // heading.
    model_->at(row, col).text = text;
    model_->changed(row, col, row, col);
}

void EGrid::setRowTexts(int row, int firstCol, const std::vector<std::string>& texts)
{
    if (texts.empty() || !model_->inside(row, firstCol)) return;
    // Texts past the last column are dropped: in 5 columns, four texts from column 3 fill only
    // columns 3 and 4.
    const int last = std::min(colCount() - 1, firstCol + static_cast<int>(texts.size()) - 1);
    for (int c = firstCol; c <= last; ++c) model_->at(row, c).text = texts[static_cast<std::size_t>(c - firstCol)];
    // One signal for the whole stretch, instead of one per cell as repeated setCellText calls
    // would send.
    model_->changed(row, firstCol, row, last);
}

int EGrid::cellAlignment(int row, int col) const { return model_->inside(row, col) ? model_->at(row, col).align : -1; }

namespace {
// Cuts a range at the grid's ends; false when nothing of it lies inside.
bool cutRange(int rows, int cols, int& r1, int& c1, int& r2, int& c2)
{
    // Rewrites the caller's bounds. In a grid of 4 rows and 3 columns, (-1, 1) to (9, 9) becomes
    // (0, 1) to (3, 2). A range given back to front counts as empty.
    r1 = std::max(r1, 0), c1 = std::max(c1, 0);
    r2 = std::min(r2, rows - 1), c2 = std::min(c2, cols - 1);
    return r1 <= r2 && c1 <= c2;
}
}  // namespace

void EGrid::setAlignment(int row1, int col1, int row2, int col2, int alignment)
{
    if (!cutRange(rowCount(), colCount(), row1, col1, row2, col2)) return;
    // Any other number is stored as 1, so cellAlignment gives back 1, 2 or 3 for a cell of the
    // grid.
    const int a = (alignment == 2 || alignment == 3) ? alignment : 1;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) model_->at(r, c).align = a;
    model_->changed(row1, col1, row2, col2);
}

// True for every cell while the grid is not editable; cellMarkedReadOnly tells the cell's own mark
// apart from that.
bool EGrid::cellReadOnly(int row, int col) const { return !model_->editable || cellMarkedReadOnly(row, col); }
bool EGrid::cellMarkedReadOnly(int row, int col) const
{
    return model_->inside(row, col) && model_->at(row, col).readOnly;
}
void EGrid::setReadOnly(int row1, int col1, int row2, int col2, bool readOnly)
{
    // No signal follows, as the mark is not drawn and the flags are read when an edit is tried.
    if (!cutRange(rowCount(), colCount(), row1, col1, row2, col2)) return;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) model_->at(r, c).readOnly = readOnly;
}

int EGrid::cellBackground(int row, int col) const
{
    // The colour the cell really shows, stripes included; cellOwnBackground gives -1 where the
    // cell has none of its own.
    return model_->inside(row, col) ? model_->background(row, col) : defaultBackground();
}
int EGrid::cellOwnBackground(int row, int col) const { return model_->inside(row, col) ? model_->at(row, col).back : -1; }
void EGrid::setCellBackground(int row, int col, int colour)
{
    if (!model_->inside(row, col)) return;
    // A negative colour takes the cell's own away, and the stripe or white shows again.
    model_->at(row, col).back = colour;
    model_->changed(row, col, row, col);
}
int EGrid::cellTextColour(int row, int col) const { return model_->inside(row, col) ? model_->at(row, col).fore : -1; }
void EGrid::setCellTextColour(int row, int col, int colour)
{
    if (!model_->inside(row, col)) return;
    model_->at(row, col).fore = colour;
    model_->changed(row, col, row, col);
}

bool EGrid::cellChecked(int row, int col) const { return model_->inside(row, col) && model_->at(row, col).checked; }
void EGrid::setCellChecked(int row, int col, bool checked)
{
    if (!model_->inside(row, col)) return;
    // Unlike the operator's click, this raises no ev::CellEditEnded.
    model_->at(row, col).checked = checked;
    model_->changed(row, col, row, col);
}

int EGrid::cellItemData(int row, int col) const { return model_->inside(row, col) ? model_->at(row, col).itemData : 0; }
void EGrid::setCellItemData(int row, int col, int data)
{
    if (model_->inside(row, col)) model_->at(row, col).itemData = data;
}

Picture EGrid::cellPicture(int row, int col) const
{
    return model_->inside(row, col) ? model_->at(row, col).picture : Picture();
}
void EGrid::setCellPicture(int row, int col, const Picture& picture)
{
    if (!model_->inside(row, col)) return;
    model_->at(row, col).picture = picture;
    model_->changed(row, col, row, col);
}

int EGrid::cellFontHeight(int, int) const
{
    const QFont f = widget()->font();
    // pixelSize() is -1 for a font set in points; the font info then gives the size in pixels
    // actually used. One font serves all cells, so row and column do not matter.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

void EGrid::clearRange(int row1, int col1, int row2, int col2)
{
    // Only contents go below: alignment, read-only marks, colours and merges stay. clear() takes
    // those as well.
    if (!cutRange(rowCount(), colCount(), row1, col1, row2, col2)) return;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) {
            Model::Cell& cell = model_->at(r, c);
            cell.text.clear();
            cell.checked = false;
            cell.itemData = 0;
            cell.picture = Picture();
        }
    model_->changed(row1, col1, row2, col2);
}

void EGrid::clear()
{
    // The heading row is included. Row and column counts, widths, column kinds and stripes remain.
    for (auto& row : model_->rows)
        for (Model::Cell& cell : row) cell = Model::Cell();
    // The header draws from this list and the view from its spans, so both must be emptied
    // together.
    model_->merges.clear();
    viewOf(*this)->clearSpans();
    model_->changed(0, 0, rowCount() - 1, colCount() - 1);
    // A merged heading covers several sections, so the whole header is repainted.
    viewOf(*this)->horizontalHeader()->viewport()->update();
}

void EGrid::mergeCells(int row1, int col1, int row2, int col2)
{
    if (!cutRange(rowCount(), colCount(), row1, col1, row2, col2)) return;
    model_->merges.push_back({row1, col1, row2, col2});
    // The view knows nothing of row 0, so its span starts at row 1 at the earliest. Merging (0, 1)
    // to (1, 2) gives a span at view row 0, column 1, one row high and two columns wide; the
    // header draws row 0 itself.
    const int first = std::max(row1, 1);
    if (row2 >= first) viewOf(*this)->setSpan(first - 1, col1, row2 - first + 1, col2 - col1 + 1);
    viewOf(*this)->horizontalHeader()->viewport()->update();
}

int EGrid::mergedColumns(int row, int col) const
{
    for (const auto& m : model_->merges)
        if (m[0] <= row && row <= m[2] && m[1] == col) return m[3] - m[1] + 1;
    return 1;
}

void EGrid::setAlternateRowColours(int odd, int even)
{
    model_->stripe = true;
    model_->odd = odd;
    model_->even = even;
    if (rowCount() > 1) model_->changed(1, 0, rowCount() - 1, colCount() - 1);
}
bool EGrid::striped() const { return model_->stripe; }

void EGrid::insertRow(int before)
{
    // Anything outside the data rows appends: 0 does not insert above the heading but adds a row
    // at the end.
    if (before < 1 || before >= rowCount()) before = rowCount();
    model_->insertGridRow(before);
    // A new row already has the default height; resizing it anyway relays the whole view out.
    QTableView* view = viewOf(*this);
    if (view->rowHeight(before - 1) != model_->rowHeight) view->setRowHeight(before - 1, model_->rowHeight);
}

void EGrid::deleteRow(int row)
{
    // Row 0 is refused, so the heading cannot be deleted.
    if (row >= 1 && row < rowCount()) model_->removeGridRow(row);
}

int EGrid::focusRow() const
{
    const QModelIndex i = viewOf(*this)->currentIndex();
    // 0 means no current cell, as the heading cannot be one.
    return i.isValid() ? i.row() + 1 : 0;
}
int EGrid::focusCol() const
{
    const QModelIndex i = viewOf(*this)->currentIndex();
    // 0 is also the first column, so focusRow has to be asked to know whether there is a current
    // cell.
    return i.isValid() ? i.column() : 0;
}
bool EGrid::dataCellAt(int x, int y, int& row, int& col) const
{
    // The point is in the viewport's coordinates. On false, row and col are left as the caller had
    // them; the heading is not found this way.
    const QModelIndex i = viewOf(*this)->indexAt(QPoint(x, y));
    if (!i.isValid()) return false;
    row = i.row() + 1;
    col = i.column();
    return true;
}
void EGrid::setFocusCell(int row, int col)
{
    QTableView* view = viewOf(*this);
    // Row 0 or a cell outside the grid takes the focus away from whichever cell has it.
    if (row >= 1 && model_->inside(row, col))
        view->setCurrentIndex(model_->index(row - 1, col));
    else
        view->selectionModel()->clearCurrentIndex();
}

void EGrid::setRangeSelection(bool on)
{
    viewOf(*this)->setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

int EGrid::selectionFirstRow() const
{
    int first = 0;
    // The selection may be made of several ranges in no set order, so all are looked at. 0 stands
    // for none found yet, since a selected row is at least 1.
    for (const QItemSelectionRange& r : viewOf(*this)->selectionModel()->selection())
        if (first == 0 || r.top() + 1 < first) first = r.top() + 1;
    return first;
}

int EGrid::selectionLastRow() const
{
    int last = 0;
    // Starts from 0 like the first row, so an empty selection gives 0 for both.
    for (const QItemSelectionRange& r : viewOf(*this)->selectionModel()->selection()) last = std::max(last, r.bottom() + 1);
    return last;
}

}  // namespace forms
