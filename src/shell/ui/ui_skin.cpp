#include "shell/ui/ui_skin.h"

#include <mutex>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QWidget>
#include <QtUiTools/QUiLoader>
#include <pugixml.hpp>

#include "platform/known_folders.h"
#include "runtime/run_log_line.h"

namespace ui {
namespace {

std::mutex folderMutex;
std::string skinFolder;

// Hands the layout elements the factory knows to it; everything else is
// built the usual way.
class FactoryLoader : public QUiLoader {
public:
    explicit FactoryLoader(const ControlFactory* factory) : factory_(factory) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (factory_) {
            const auto found = factory_->find(name.toStdString());
            if (found != factory_->end()) {
                QWidget* widget = found->second(parent);
                if (widget) {
                    widget->setObjectName(name);
                    return widget;
                }
            }
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    const ControlFactory* factory_;
};

std::string StripLayoutSuffix(const std::string& name) {
    for (const char* suffix : {".xml", ".ui"}) {
        const size_t length = std::char_traits<char>::length(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return name.substr(0, name.size() - length);
    }
    return name;
}

}  // namespace

void SetSkinFolder(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        skinFolder = folder;
    }
    QDir::setSearchPaths("skin", {QString::fromStdString(folder)});
}

std::string SkinFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!skinFolder.empty()) return skinFolder;
    }
    SetSkinFolder(platform::ApplicationFolder() + "/skin");
    std::lock_guard<std::mutex> lock(folderMutex);
    return skinFolder;
}

std::string LayoutPath(const std::string& layoutName) {
    return SkinFolder() + "/" + StripLayoutSuffix(layoutName) + ".ui";
}

std::string ImagePath(const std::string& imageName) {
    if (imageName.empty() || imageName.find('/') != std::string::npos) return imageName;
    return SkinFolder() + "/images/" + imageName;
}

QWidget* LoadLayout(const std::string& layoutName, QWidget* parent, const ControlFactory* factory) {
    const std::string path = LayoutPath(layoutName);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        AppendRunLogLine("layout missing: " + path);
        return nullptr;
    }
    FactoryLoader loader(factory);
    loader.setWorkingDirectory(QDir(QString::fromStdString(SkinFolder())));
    QWidget* root = loader.load(&file, parent);
    if (!root) AppendRunLogLine("layout unreadable: " + path + ": " + loader.errorString().toStdString());
    return root;
}

void ApplySkin(const std::string& languageCode) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return;
    const QString folder = QString::fromStdString(SkinFolder());

    pugi::xml_document fonts;
    const std::string fontFile = SkinFolder() + "/" + (languageCode.empty() ? "Font" : languageCode) + ".xml";
    if (fonts.load_file(fontFile.c_str())) {
        const pugi::xml_node font = fonts.child("Font");
        QFont applicationFont = QApplication::font();
        // A comma-separated list: the first family with a glyph draws it, so
        // emoji fall back to the colour emoji font.
        QStringList families;
        for (const QString& family : QString::fromUtf8(font.attribute("family").as_string("")).split(u','))
            if (!family.trimmed().isEmpty()) families << family.trimmed();
        if (!families.isEmpty()) applicationFont.setFamilies(families);
        const int size = font.attribute("size").as_int(0);
        if (size > 0) applicationFont.setPixelSize(size);
        QApplication::setFont(applicationFont);
    }

    QFile style(folder + "/skin.qss");
    if (style.open(QIODevice::ReadOnly)) application->setStyleSheet(QString::fromUtf8(style.readAll()));
}

}  // namespace ui
