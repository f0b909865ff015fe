#include "shell/desktop/elided_label.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>

namespace {

constexpr char kWholeText[] = "elided_whole_text";

void Cut(QLabel& label) {
    const QString whole = label.property(kWholeText).toString();
    // Measured in the font the style sheet gives the label.
    label.ensurePolished();
    const int width = label.contentsRect().width();
    const QString shown = width > 0 ? label.fontMetrics().elidedText(whole, Qt::ElideRight, width) : whole;
    if (label.text() != shown) label.setText(shown);
    const QString tip = shown == whole ? QString() : whole;
    if (label.toolTip() != tip) label.setToolTip(tip);
}

}  // namespace

bool ElidesText(const QLabel& label, const QString& text) {
    if (label.sizePolicy().horizontalPolicy() != QSizePolicy::Ignored || label.wordWrap()) return false;
    if (label.textFormat() == Qt::RichText) return false;
    return label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(text);
}

void SetElidedText(QLabel& label, const QString& text) {
    // A preview is one line: line breaks read as spaces.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar breaker : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)}) line.replace(breaker, u' ');
    label.setProperty(kWholeText, line);
    Cut(label);
}

void SetTextElidedTo(QLabel& label, const QString& text, int width) {
    label.ensurePolished();
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, width);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

void ElideOnResize(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::Resize) return;
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && label->property(kWholeText).isValid()) Cut(*label);
}
