// The rules of the main window's number boxes, as pure functions of a box's
// text: how a text becomes a value (and the run time's message when it
// cannot), how a value is shown, and which texts are a number the user is
// still typing and so are left alone until the number is complete.
//
// Real numbers use the regional decimal separator, passed in as one
// character (DecimalSeparator() gives the region's).
#pragma once

#include <QString>

namespace gorva {

// The regional decimal separator, as one character the number texts can
// use; a full stop where the region's is not one such character.
char DecimalSeparator();

// A real in the general format, up to 15 significant digits and no trailing
// zeros ("3", "0,5", "-90").
QString RealText(long double x, char separator);

// The value of a box's text. They raise RunError with the run time's text
// ("'abc' is not a valid floating point value") when the text is no number.
long double RealIn(const QString& text, char separator);
int IntegerIn(const QString& text);

// Leading blanks and a sign, and nothing more yet: a count or node number
// the user has begun to type ("-", " +").
bool IntegerStillTyped(const QString& text);

// The beginning of a real number that is not yet one: a sign or a separator
// without digits ("-", ","), or digits followed by an exponent mark with no
// exponent digits yet ("1e", "2,5E-").
bool RealStillTyped(const QString& text, char separator);

}  // namespace gorva
