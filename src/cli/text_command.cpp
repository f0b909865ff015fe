// tarvenix text KEY [--lang CODE]: the language text of KEY as the program
// shows it, in the configured language or in CODE ("CN", "EN"). A key the
// table lacks prints an empty line, as the program shows an empty text.
#include <string>

#include "cli/commands.h"
#include "cli/command_config.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/language_files.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix text KEY [--lang CN|EN]";

}  // namespace

int RunTextCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::string key;
    std::string code;
    bool haveKey = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--lang") {
            if (i + 1 >= args.size() || !IsValidLanguageCode(args[i + 1])) {
                err << "tarvenix text: --lang needs a language code; " << kUsage << '\n';
                return 2;
            }
            code = args[++i];
        } else if (!haveKey && (arg.empty() || arg[0] != '-')) {
            key = arg;
            haveKey = true;
        } else {
            err << "tarvenix text: unexpected argument '" << arg << "'; " << kUsage << '\n';
            return 2;
        }
    }
    if (!haveKey) {
        err << "tarvenix text: no key given; " << kUsage << '\n';
        return 2;
    }

    if (!LoadCommandConfiguration("text", err)) return 1;
    AppConfig& config = ProcessConfig();
    if (!code.empty() && code != config.LanguageCode() && !config.SwitchLanguage(code)) {
        err << "tarvenix text: language " << code << " cannot be loaded\n";
        return 1;
    }
    out << platform::WideToUtf8(config.Text(platform::Utf8ToWide(key))) << '\n';
    return 0;
}
