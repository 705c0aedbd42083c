import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { boardSuite, openDashboard, workflowThread } from './lib/dashboardPage.mjs';

const timeout = 60_000;
// Newest first, all unread: one long column, drawn only near its view, of cards alike.
const threads = Array.from({ length: 200 }, (_, index) =>
  workflowThread(String(100_000 + index), index + 1),
);

const unreadEntries = 'section[data-column="Unread"] > .list > [data-entry-id]';

/**
 * In the page: marks the `index`th drawn Unread entry read, and once the next frame is
 * drawn, reports every Unread entry's place before the click, its box now, the slide it
 * runs (distance and duration) and whether it was taken out of the flow; and the part of
 * the list on screen.
 */
function markReadAndWatch({ selector, index }) {
  const entries = () => [...document.querySelectorAll(selector)];
  const target = entries()[index];
  const was = new Map(entries().map((entry) => [entry, entry.getBoundingClientRect()]));
  target.querySelector('button[aria-label="Mark as read"]').click();
  return new Promise((resolve) => {
    requestAnimationFrame(() =>
      setTimeout(() => {
        const list = target.parentElement;
        const own = list.scrollHeight > list.clientHeight;
        const box = (own ? list : list.closest('.viewport')).getBoundingClientRect();
        const view = { top: Math.max(box.top, 0), bottom: Math.min(box.bottom, innerHeight) };
        const seen = entries().map((entry) => {
          const slide = entry
            .getAnimations()
            .map((animation) => ({
              from: animation.effect.getKeyframes()[0]?.transform ?? '',
              duration: animation.effect.getTiming().duration,
            }))
            .find((animation) => animation.from.startsWith('translateY('));
          const box = entry.getBoundingClientRect();
          return {
            id: entry.dataset.entryId,
            leaving: entry === target,
            absolute: entry.style.position === 'absolute',
            was: was.get(entry) && { top: was.get(entry).top, bottom: was.get(entry).bottom },
            now: { top: box.top, bottom: box.bottom },
            slide: slide && {
              distance: parseFloat(slide.from.slice(11)),
              duration: slide.duration,
            },
          };
        });
        resolve({ view, seen });
      }, 0),
    );
  });
}

describe('entries that change places in a column slide there when near the view', () => {
  const suite = boardSuite({ threads, defaultTimeout: 20_000 });

  async function open(viewMode) {
    const { page, ui } = suite;
    await openDashboard(page, ui, { settings: { viewMode, notificationNumber: 50 } });
    await page.locator(unreadEntries).first().waitFor();
  }

  const cases = [
    { name: 'Kanban, the list at its top', viewMode: 'Kanban', scroll: 0 },
    { name: 'Kanban, the list scrolled far down', viewMode: 'Kanban', scroll: 4000 },
    { name: 'Kanban (vertical), the page scrolled', viewMode: 'Kanban (vertical)', scroll: 600 },
  ];

  for (const { name, viewMode, scroll } of cases) {
    test(`a card marked read: ${name}`, { timeout }, async () => {
      const { page } = suite;
      await open(viewMode);
      if (scroll > 0) {
        await page.evaluate(
          ({ selector, by }) => {
            const list = document.querySelector(selector).parentElement;
            const scroller =
              list.scrollHeight > list.clientHeight ? list : list.closest('.viewport');
            scroller.scrollTop = by;
          },
          { selector: unreadEntries, by: scroll },
        );
      }
      // The first card wholly on screen, its actions opened by the pointer. The list draws
      // the cards of a new place after the scroll, in a later frame: wait for them.
      const index = await (
        await page.waitForFunction(
          (selector) => {
            const found = [...document.querySelectorAll(selector)].findIndex((entry) => {
              const box = entry.getBoundingClientRect();
              return box.top > 150 && box.bottom < innerHeight;
            });
            return found >= 0 && { found };
          },
          unreadEntries,
          { polling: 'raf' },
        )
      ).jsonValue();
      const target = page.locator(unreadEntries).nth(index.found);
      await target.locator('[role="toolbar"]').hover();
      await target.locator('button[aria-label="Mark as read"]').waitFor();

      const { view, seen } = await page.evaluate(markReadAndWatch, {
        selector: unreadEntries,
        index: index.found,
      });

      // The leaving card flies from exactly where it was, out of the flow.
      const leaving = seen.find((entry) => entry.leaving);
      assert.ok(leaving?.absolute, 'the leaving card is taken out of the flow');
      assert.ok(Math.abs(leaving.now.top - leaving.was.top) < 1, 'it leaves from its place');

      // Each card after it moves up by the freed place; only those near the view slide.
      const below = seen.filter(
        (entry) => !entry.leaving && entry.was && entry.was.top > leaving.was.top,
      );
      assert.ok(below.length > 3, 'cards below the leaving one are drawn');
      const next = below[0];
      const freed = next.was.top - leaving.was.top;
      const near = (box) => box.bottom > view.top - 300 && box.top < view.bottom + 300;
      let slid = 0;
      for (const entry of below) {
        const to = { top: entry.was.top - freed, bottom: entry.was.bottom - freed };
        if (near(entry.was) || near(to)) {
          assert.ok(entry.slide, `${entry.id} slides`);
          assert.ok(
            Math.abs(entry.slide.distance - freed) < 1,
            `${entry.id} slides from its place`,
          );
          assert.ok(
            Math.abs(entry.slide.duration - Math.sqrt(freed) * 120) < 5,
            'over √d × 120 ms',
          );
          slid += 1;
        } else {
          assert.equal(entry.slide, undefined, `${entry.id}, far from the view, jumps`);
        }
      }
      assert.ok(slid > 0 && slid < below.length, 'some cards slide and some jump');
      // Cards above the leaving one keep their places.
      for (const entry of seen.filter((item) => item.was && item.was.top < leaving.was.top)) {
        assert.equal(entry.slide, undefined, `${entry.id} above stays`);
      }
    });
  }
});
