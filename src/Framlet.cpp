// Framlet: shows a video clip's frame width, height, length in frames and frame rate.
#include "Application.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    shell::Application application(argc, argv);
    application.setTitle(QStringLiteral("Framlet"));

    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
