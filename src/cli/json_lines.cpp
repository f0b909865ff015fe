#include "cli/json_lines.h"

#include <json/writer.h>

#include <memory>

void WriteJsonLine(std::ostream& out, const Json::Value& value) {
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    writer->write(value, &out);
    out << '\n';
}
