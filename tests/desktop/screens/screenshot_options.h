// What the screenshot programs share: their command line
// (OUT_FOLDER [--scale N] [--lang CN|EN]) and saving one picture.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QWidget>

#include "desktop/support/window_driver.h"
#include "config/app_config.h"
#include "shell/ui/ui_skin.h"

struct ScreenshotOptions {
    std::string out;
    std::string scale = "1";
    std::string language = "CN";
};

// False (after printing the usage) without an output folder. Makes the
// folder and sets the scale for the QApplication made afterwards.
inline bool ReadScreenshotOptions(int argc, char** argv, const char* program, ScreenshotOptions& options) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER [--scale N] [--lang CN|EN]\n", program);
        return false;
    }
    options.out = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--scale") options.scale = argv[i + 1];
        if (std::string(argv[i]) == "--lang") options.language = argv[i + 1];
    }
    setenv("QT_SCALE_FACTOR", options.scale.c_str(), 1);
    std::filesystem::create_directories(options.out);
    return true;
}

// The skin and the language of the pictures, once the application and the
// configuration (a DesktopSession) exist.
inline void ApplyScreenshotLanguage(const ScreenshotOptions& options) {
    ProcessConfig().SwitchLanguage(options.language);
    ui::ApplySkin(options.language);
}

// Lets layouts settle and pictures arrive, then writes the PNG.
inline bool SaveScreenshot(QWidget* widget, const std::string& path) {
    testing_ui::Pump(200);
    const bool saved = widget->grab().save(QString::fromStdString(path));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", path.c_str());
    return saved;
}
