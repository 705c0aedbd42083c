/*
 * Answers per moment whether a window's page starts loading now; after one yes, or while the view
 * already holds a page, every call answers false.
 */
#include "core/page_loading.hpp"

namespace notewell {

bool PageLoadSchedule::load_now(PageMoment moment, PageSituation situation) {
  if (requested_ || situation.has_page) return false;
  bool due = false;
  switch (loading_) {
    case PageLoading::with_window:
      due = moment == PageMoment::created;
      break;
    case PageLoading::when_first_shown:
      due = (moment == PageMoment::shown && situation.start_ended) ||
            (moment == PageMoment::start_ended && situation.visible);
      break;
  }
  requested_ = due;
  return due;
}

}  // namespace notewell
