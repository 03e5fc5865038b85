// The film's contact sheet.
#include "notch-surface/lab/FilmLab.h"

namespace notch {

// Nothing is drawn yet: the film's record holds every frame's facts.
void FilmLab::writeSheet(const std::vector<Cell>&, const platform::Rect&, double, double, const std::string&,
                         const platform::Json&, const std::string&) {}

} // namespace notch
