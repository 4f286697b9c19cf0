#include "ScriptError.h"

namespace avs {

std::string ScriptError::describe() const {
    if (place.file.empty() && place.line == 0)
        return message;
    std::string where = place.file.empty() ? "script" : place.file;
    if (place.line > 0)
        where += ", line " + std::to_string(place.line);
    if (place.column > 0)
        where += ", column " + std::to_string(place.column);
    return message + " (" + where + ")";
}

}  // namespace avs
