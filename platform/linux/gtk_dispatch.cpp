/*
 * Runs a task from the default main context: it is boxed on the heap, called once from the loop,
 * then freed by the destroy callback.
 */
#include "gtk_dispatch.hpp"

#include <glib.h>

namespace notewell::gtk {

void run_on_main(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace notewell::gtk
