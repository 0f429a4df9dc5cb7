#pragma once
#include <QString>
#include <exception>

namespace kovra {

// An error a step raises: it carries the program's text, and the place that
// catches it shows that text with its own prefix.
class Error : public std::exception {
public:
    explicit Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// The text to show for anything a step threw: the program's own text of an
// Error, the library's message of any other exception.
inline QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) return error->text();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace kovra
