#include "ftp/passive_reply.h"

#include <QStringList>

namespace {
constexpr int kPassiveNumbers = 6;
constexpr int kMaxDigits = 3;
constexpr int kMaxByte = 255;
constexpr int kMaxPort = 65535;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number of 1 to maxDigits digits and nothing else, no sign or blank.
std::optional<int> DigitsValue(QStringView field, int maxDigits)
{
    if (field.isEmpty() || field.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : field) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

std::optional<PassiveAddress> FromNumbers(QStringView numbersText)
{
    const QList<QStringView> fields = numbersText.split(QLatin1Char(','));
    if (fields.size() != kPassiveNumbers)
        return std::nullopt;
    int numbers[kPassiveNumbers] = {};
    for (int k = 0; k < kPassiveNumbers; ++k) {
        const std::optional<int> value = DigitsValue(fields[k].trimmed(), kMaxDigits);
        if (!value || *value > kMaxByte)
            return std::nullopt;
        numbers[k] = *value;
    }
    const quint32 ipv4
        = (quint32(numbers[0]) << 24) | (quint32(numbers[1]) << 16) | (quint32(numbers[2]) << 8) | quint32(numbers[3]);
    const int port = numbers[4] * 256 + numbers[5];
    if (port == 0)
        return std::nullopt;
    return PassiveAddress{QHostAddress(ipv4), static_cast<quint16>(port)};
}

// Without parentheses: the first digit starts the run, which goes on over digits, commas and blanks.
QStringView BareNumbers(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && !IsDigit(text[start]))
        ++start;
    qsizetype end = start;
    while (end < text.size() && (IsDigit(text[end]) || text[end] == QLatin1Char(',') || text[end] == QLatin1Char(' ')))
        ++end;
    return text.mid(start, end - start).trimmed();
}
} // namespace

std::optional<quint16> ExtendedPassivePort(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return std::nullopt;
    const QStringView inside = QStringView(text).mid(open + 1, close - open - 1);
    // |||port| at the least: four delimiters and one digit.
    if (inside.size() < 5)
        return std::nullopt;
    const QChar delimiter = inside[0];
    if (delimiter.unicode() < 33 || delimiter.unicode() > 126 || IsDigit(delimiter))
        return std::nullopt;
    if (inside[1] != delimiter || inside[2] != delimiter || inside.back() != delimiter)
        return std::nullopt;
    const std::optional<int> port = DigitsValue(inside.mid(3, inside.size() - 4), 5);
    if (!port || *port == 0 || *port > kMaxPort)
        return std::nullopt;
    return static_cast<quint16>(*port);
}

std::optional<PassiveAddress> PassiveAddressOf(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        if (close < 0)
            return std::nullopt;
        return FromNumbers(QStringView(text).mid(open + 1, close - open - 1));
    }
    return FromNumbers(BareNumbers(text));
}
