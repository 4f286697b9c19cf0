// The main form: a button that asks for a video file and a report view that shows what the file holds.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {
class OpenDialog;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    /// Creates the form from its layout (Unit1.ui), centred on the screen, with the button focused.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QPushButton* Button1;
    QLabel* Label1;
    shell::OpenDialog* OpenDialog1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;

    /// Asks for a file and reports on it; does nothing when the user cancels.
    void Button1Click();
};

/// The program's one main form; null while there is none.
extern TForm1* Form1;

/// Reports on the video file `FileName` (8-bit local file-name encoding) in the main form's report view, or
/// shows the open-failure message. Throws what the query throws (a frame rate with scale 0).
void ShowFileInfo(const std::string& FileName);
