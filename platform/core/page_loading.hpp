#pragma once

namespace notewell {

// When a window's web page loads. A page the user may never open (the tray window's) waits
// until its window is first shown: until then the web process holds no copy of its scripts,
// framework and stores.
enum class PageLoading { with_window, when_first_shown };

enum class PageMoment {
  created,      // the window and its view were just made
  shown,        // the window was shown
  start_ended,  // the start sequence is over, the app's own setup included
};

struct PageSituation {
  bool start_ended = false;
  bool visible = false;
  bool has_page = false;  // the view already shows one of the app's documents
};

class PageLoadSchedule {
 public:
  explicit PageLoadSchedule(PageLoading loading) : loading_(loading) {}

  // True at most once: at the moment the page is to start loading. A show during the start
  // sequence (a restored window state) does not count, since the setup may hide the window
  // again; a window the start leaves shown loads when it ends. A view that already shows one
  // of the app's documents is never loaded over.
  bool load_now(PageMoment moment, PageSituation situation);

 private:
  PageLoading loading_;
  bool requested_ = false;
};

}  // namespace notewell
