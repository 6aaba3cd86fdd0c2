#pragma once
// The program's icon, drawn at run time (there is no resource file to carry one).
#include <QIcon>

namespace till::prog {

QIcon TillprogIcon();

}  // namespace till::prog
