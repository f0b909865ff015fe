// One-line labels that a row layout lets shrink (horizontal size policy
// "Ignored") show their text cut with "…" to the width they get, and the
// whole text as their tooltip, re-cut whenever their width changes.
#pragma once

#include <QString>

class QLabel;
class QObject;
class QEvent;

// Whether `label` shows `text` so: plain text, its width given by the layout.
bool ElidesText(const QLabel& label, const QString& text);
// Sets the whole text and shows as much of it as fits.
void SetElidedText(QLabel& label, const QString& text);
// For a label sized by its text: shows at most `width` pixels of `text`, cut
// with "…", the whole text as its tooltip when cut.
void SetTextElidedTo(QLabel& label, const QString& text, int width);
// For an event filter on the label: re-cuts its text after a resize.
void ElideOnResize(QObject* watched, const QEvent* event);
