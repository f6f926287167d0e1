// The desktop's wording of the core's errors: the core keeps its English
// messages for the command line (scripts read them); the windows show each
// one in Portuguese, with the file and line it concerns.
#pragma once

#include <QString>
#include <exception>
#include <string>

// One core message in Portuguese; a message not known is given as it is.
QString PortugueseMessage(const std::string& message);

// The whole text of an error box: "times.txt, linha 3: valor numérico
// inválido." Ends in a full stop.
QString ErrorText(const std::exception& e);
