#pragma once
// The Qt application object behind the windows. Its event hook gives every key press to the
// windows' PreTranslateMessage chain first, as the MFC message pump does.
class QApplication;

namespace ui {

// Creates the application object once (headless under QT_QPA_PLATFORM=offscreen), then resets
// LC_NUMERIC to "C": Qt sets the process locale from the environment, but numbers on the wire,
// in files and in statements are always written with a point. Qt's own dialogs get Qt's
// Chinese translations (qtbase_zh_CN) and Qt's default locale is zh_CN (month and weekday
// names, file types), whatever the environment's language.
QApplication* EnsureApplication(int* argc = nullptr, char** argv = nullptr);

// Processes pending events (posted messages, timers, deferred deletes) once.
void ProcessPendingEvents();

// True on the thread that runs the windows.
bool IsUiThread();

}  // namespace ui
