#include "Unit1.h"

#include "ui_Unit1.h"

#include "BusyCursor.h"
#include "ClipQuery.h"
#include "EventBinding.h"
#include "MessageDialog.h"
#include "OpenDialog.h"
#include "Progress.h"
#include "ScreenPlacement.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

/// Gives a font from the layout the pixel size it was designed with; the layout file only holds sizes
/// in points.
void setPixelSize(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

/// Labels take the width of their text, as the designer's labels do. They only grow, so the laid-out
/// width holds whenever the text fits it.
void fitToText(QLabel* label) {
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    if (textWidth > label->width())
        label->resize(textWidth, label->height());
}

/// Puts a query's report in the form's report view; an open failure shows its fixed message, with the
/// normal cursor back.
class MemoReport : public report::ReportSink {
public:
    MemoReport(QPlainTextEdit* memo, shell::BusyCursor& busy) : memo_(memo), busy_(busy) {}

    void clear() override { memo_->clear(); }
    void appendLine(const std::string& line) override { memo_->appendPlainText(QString::fromLocal8Bit(line)); }
    void openFailed(HRESULT, const std::string& message, const std::string&) override {
        busy_.hide();
        shell::showMessage(message);
    }

private:
    QPlainTextEdit* memo_;
    shell::BusyCursor& busy_;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Ui::TForm1 layout;
    layout.setupUi(this);
    Button1 = layout.Button1;
    Label1 = layout.Label1;
    OpenDialog1 = new shell::OpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("AVS Files|*.avs|AVI Files|*.avi");
    OpenDialog1->Title = QStringLiteral("Open AVS File");
    Label2 = layout.Label2;
    Memo1 = layout.Memo1;

    setPixelSize(this, 11);
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(13);
    // A fixed-pitch face stands in where Courier is not installed.
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setFixedPitch(true);
    Memo1->setFont(memoFont);
    fitToText(Label1);
    fitToText(Label2);

    shell::bindClick(Button1, [this] { Button1Click(); });
    Button1->setFocus();
    shell::centreOnScreen(this);
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button1Click() {
    if (OpenDialog1->Execute())
        ShowFileInfo(QFile::encodeName(OpenDialog1->FileName).toStdString());
}

void ShowFileInfo(const std::string& FileName) {
    if (!Form1)
        throw std::logic_error("There is no main form to show the file information in");
    // Most files answer at once; one whose frames must be counted reports its progress, and the busy
    // cursor shows for as long as the count runs.
    shell::BusyCursor busy;
    const vfw::ScopedProgressObserver observer([&busy](std::uint64_t done, std::uint64_t total) {
        if (done < total)
            busy.progress();
        else
            busy.hide();
    });
    MemoReport sink(Form1->Memo1, busy);
    report::queryClip(FileName, sink);
}
