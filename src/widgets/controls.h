// Controls made alike in every window, and the one rule for text on a
// coloured back.
#pragma once

#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

// A push button named `name`. Not auto-default: Enter presses the focused
// button (PressFocusedButtonOnEnter), never one the dialog picked.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption);

// A heading: `text` in the parent's font, bold.
QLabel* MakeHeading(const QString& text, QWidget* parent);

// Gives `label` the look of a value box: black text on white inside a
// single plain border.
void SetBoxedLook(QLabel* label);

// Whether black text on `back` is hard to read, so the text goes white.
bool IsDark(const QColor& back);
