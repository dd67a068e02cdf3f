// The program's one handler of run-time errors.
//
// A RunError (or any other std::exception) raised in an event handler ends
// that handler; its text is shown in a message box titled "ГОРВА" and the
// program goes on. Tests replace the message box by a sink of their own.
#pragma once

#include <exception>
#include <functional>

#include <QString>

namespace gorva {

inline constexpr const char* kApplicationTitle = "ГОРВА";

// Names the program "ГОРВА" for the platform (the application's name, which
// the platform may show for the program as a whole). It is not made Qt's
// display name: that would be added to the caption of every window.
void SetApplicationTitle();

using ErrorSink = std::function<void(const QString& text)>;

// Replaces the message box; an empty sink brings the message box back.
// Returns the sink that was in force.
ErrorSink SetErrorSink(ErrorSink sink);

// Shows the text as the platform shows an error that ended a handler.
void ReportRunError(const QString& text);

// The text of an exception as the user is shown it.
QString ErrorText(const std::exception_ptr& error);

// Runs a handler body and reports whatever it raises.
void RunGuarded(const std::function<void()>& body);

}  // namespace gorva
