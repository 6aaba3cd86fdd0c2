#pragma once
// The program's icon, drawn at run time (there is no resource file to carry one).
#include <QIcon>

namespace till {

QIcon TillprogIcon();

}  // namespace till
