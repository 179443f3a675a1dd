#include "AnswersFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "dialogs/BankNumbers.h"
#include "dialogs/MeasureUnits.h"
#include "foundation/CharacterNames.h"
#include "platform/MessageScript.h"

namespace {

QString keyOf(const QString &dialog, const QString &row) { return dialog + QLatin1Char(' ') + DialogRows::key(row); }

bool isNoteMark(QChar ch) { return ch == QLatin1Char('#') || ch == QChar(0xFF03); }

// The answer without its note: a "#" or "＃" at its start or after a blank
// of any kind begins one. Any other one is no part of a name or number
// either: stray is set and the answer is refused.
QString withoutNote(const QString &text, bool *stray) {
    *stray = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isNoteMark(text.at(i))) continue;
        if (i == 0 || text.at(i - 1).isSpace()) return text.left(i).trimmed();
        *stray = true;
        return QString();
    }
    return text.trimmed();
}

// The sides of a business unit: 客户, 供应商 or both, in any order.
bool isSides(const QString &answer) {
    const QStringList words = answer.split(QRegularExpression(QStringLiteral("[\\s,，、+]+")), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2) return false;
    for (const QString &w : words)
        if (w != QStringLiteral("客户") && w != QStringLiteral("供应商")) return false;
    return true;
}

// Why an answer cannot be taken for the dialog ("" when it can).
QString refusal(const QString &dialog, const QString &answer) {
    if (answer.isEmpty()) return QString();
    if (dialog == QLatin1String("nature") && answer != QStringLiteral("客户") && answer != QStringLiteral("供应商"))
        return QStringLiteral("an account's nature is 客户 or 供应商");
    if (dialog == QLatin1String("businessunit") && !isSides(answer))
        return QStringLiteral("a business unit is 客户, 供应商 or 客户 供应商");
    if (dialog == QLatin1String("payitem") &&
        !QStringList{QStringLiteral("逻辑"), QStringLiteral("日期"), QStringLiteral("文本"), QStringLiteral("整数"),
                     QStringLiteral("实数"), QStringLiteral("货币")}
             .contains(answer))
        return QStringLiteral("a data type is one of 逻辑 日期 文本 整数 实数 货币");
    if (dialog == QLatin1String("unit") && answer == QStringLiteral("*"))
        return QStringLiteral("the unit name \"*\" is reserved");
    // The dialog's rule: a name with a character that shows nothing would
    // create a unit that looks like another.
    if (dialog == QLatin1String("unit") && !HiddenCharacters(answer).isEmpty())
        return QStringLiteral("a measure unit name holds no character that cannot be seen");
    // Texts the target's columns hold: refused here, before anything is
    // created, not by the server in the middle of the upgrade.
    if (dialog == QLatin1String("unit") && answer.size() > MeasureUnits::kMaxNameLength)
        return QStringLiteral("a measure unit name holds at most %1 characters, this one %2")
            .arg(MeasureUnits::kMaxNameLength)
            .arg(answer.size());
    if (dialog == QLatin1String("bank")) {
        // The dialog's own rule for what its number cell takes.
        const BankNumbers::Reading number = BankNumbers::read(answer);
        if (!number.refusal.isEmpty()) return number.refusal;
        if (number.digits.size() > BankNumbers::kMaxLength)
            return QStringLiteral("a bank account number holds at most %1 digits, this one %2")
                .arg(BankNumbers::kMaxLength)
                .arg(number.digits.size());
    }
    return QString();
}

// A refused answer's characters that cannot be seen (a zero-width space
// copied along, a blank other than the plain one), named in the dialogs'
// words: the line alone would not show them.
QString unseen(const QString &answer) {
    QString hidden;
    for (const char32_t ch : answer.toUcs4())
        if (ch != U' ' && CharacterName(ch).startsWith(QLatin1String("U+"))) hidden += CharacterText(ch);
    return hidden.isEmpty() ? QString() : QStringLiteral(" (it holds ") + CharacterWords(hidden) + QLatin1Char(')');
}

}  // namespace

const QStringList &AnswersFile::dialogs() {
    static const QStringList words = {QStringLiteral("nature"), QStringLiteral("unit"), QStringLiteral("businessunit"),
                                      QStringLiteral("payitem"), QStringLiteral("bank")};
    return words;
}

QString AnswersFile::line(const QString &dialog, const QString &row, const QString &answer, const QString &note) {
    QString text = keyOf(dialog, row) + QStringLiteral(" = ") + answer;
    if (!note.isEmpty())
        text += (answer.isEmpty() ? QStringLiteral(" # ") : QStringLiteral("  # ")) + note.simplified();
    return text;
}

std::optional<AnswersFile> AnswersFile::parse(const QByteArray &bytes, QList<LineError> &errors) {
    AnswersFile file;
    errors.clear();
    // Notepad's "Unicode": two bytes a character, a zero byte in every
    // Latin one. Read as lines of UTF-8 it would be told line by line.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0')) {
        errors << LineError{0, QStringLiteral("the file is UTF-16 (Notepad's \"Unicode\"), not UTF-8: save the "
                                              "answers file as UTF-8")};
        return std::nullopt;
    }
    // The runner's record of a question left open, copied whole.
    static const QRegularExpression unansweredRecord(QStringLiteral("^unanswered\\s+(?=\\S+\\s.*=)"));
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const auto refuse = [&](const QString &why) {
            errors << LineError{i + 1, QStringLiteral("line %1: %2").arg(i + 1).arg(why)};
        };
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = QString(utf8.decode(lines.at(i))).trimmed().remove(unansweredRecord);
        // A file saved in another encoding would read as wrong answers.
        if (utf8.hasError()) {
            refuse(QStringLiteral("not UTF-8: save the answers file as UTF-8"));
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            QString notReply;
            const QList<int> reply = MessageScript::parseReplies(line, &notReply);
            if (notReply.isEmpty())
                file.replies << reply;
            else
                refuse(QStringLiteral("not a reply: ") + line);
            continue;
        }
        const QString left = DialogRows::key(line.left(equals));
        const QString dialog = left.section(QLatin1Char(' '), 0, 0);
        const QString row = left.section(QLatin1Char(' '), 1);
        const auto where = [&](const QString &why) { refuse(why + QStringLiteral(": ") + line); };
        if (!dialogs().contains(dialog)) {
            where(QStringLiteral("not a dialog (") + dialogs().join(QStringLiteral(", ")) + QLatin1Char(')'));
            continue;
        }
        if (row.isEmpty()) {
            where(QStringLiteral("no row named"));
            continue;
        }
        bool strayMark = false;
        QString answer = withoutNote(line.mid(equals + 1), &strayMark);
        if (strayMark) {
            where(QStringLiteral("a \"#\" or \"＃\" begins a note only at the start of the answer or after a "
                                 "blank, and is no part of an answer"));
            continue;
        }
        // A unit typed with a no-break or other set-width blank is the unit
        // with the plain blank, as the dialog takes it.
        if (dialog == QLatin1String("unit")) answer = WithPlainBlanks(answer);
        const QString why = refusal(dialog, answer);
        if (!why.isEmpty()) {
            where(why + (dialog == QLatin1String("bank") ? QString() : unseen(answer)));
            continue;
        }
        // A number is stored as the dialog stores it: full-width digits as
        // the same digits, blanks and dashes dropped.
        if (dialog == QLatin1String("bank")) answer = BankNumbers::read(answer).digits;
        if (answer.isEmpty()) continue;  // left to be filled in
        const QString key = keyOf(dialog, row);
        if (file.m_entries.contains(key)) {
            where(QStringLiteral("answered twice"));
            continue;
        }
        file.m_entries.insert(key, Entry{dialog, row, answer, line, i + 1, false});
        file.m_order << key;
    }
    return file;
}

const AnswersFile::Entry *AnswersFile::entryOf(const QString &dialog, const DialogRows &rows, int i) const {
    for (const QString &key : m_order) {
        const auto it = m_entries.constFind(key);
        if (it->dialog == dialog && rows.find(it->row) == i) return &*it;
    }
    return nullptr;
}

std::optional<QString> AnswersFile::take(const QString &dialog, const DialogRows &rows, int i) {
    const Entry *entry = entryOf(dialog, rows, i);
    if (!entry) return std::nullopt;
    m_entries[keyOf(entry->dialog, entry->row)].used = true;
    return entry->answer;
}

QStringList AnswersFile::unused() const {
    QStringList out;
    for (const QString &key : m_order)
        if (!m_entries.value(key).used) out << m_entries.value(key).line;
    return out;
}

QStringList AnswersFile::takeRest(const QString &dialog) {
    return takeStrays(dialog, [](const QString &) { return false; });
}

bool AnswersFile::answers(const QString &dialog, const DialogRows &rows, int i) const {
    return entryOf(dialog, rows, i) != nullptr;
}

std::optional<QString> AnswersFile::peek(const QString &dialog, const DialogRows &rows, int i) const {
    const Entry *entry = entryOf(dialog, rows, i);
    if (!entry) return std::nullopt;
    return entry->answer;
}

QString AnswersFile::lineOf(const QString &dialog, const DialogRows &rows, int i) const {
    const Entry *entry = entryOf(dialog, rows, i);
    return entry ? entry->line : QString();
}

QStringList AnswersFile::takeStrays(const QString &dialog, const std::function<bool(const QString &row)> &isRow) {
    QStringList out;
    for (const QString &key : m_order) {
        Entry &entry = m_entries[key];
        if (entry.used || entry.dialog != dialog || isRow(entry.row)) continue;
        entry.used = true;
        out << entry.line;
    }
    return out;
}

int AnswersFile::lineNumber(const QString &line) const {
    for (const Entry &entry : m_entries)
        if (entry.line == line) return entry.number;
    return 0;
}

QString AnswersFile::rowOf(const QString &line) const {
    for (const Entry &entry : m_entries)
        if (entry.line == line) return entry.row;
    return QString();
}
