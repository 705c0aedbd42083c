/**
 * Every address in the tab's session history, as the browser keeps it. Read through the
 * DevTools protocol rather than by going back: walking the history reloads each page,
 * and closing a context in the middle of those loads can stall the browser.
 */
export async function historyAddresses(page) {
  const session = await page.context().newCDPSession(page);
  try {
    const { entries } = await session.send('Page.getNavigationHistory');
    return entries.map((entry) => entry.url);
  } finally {
    await session.detach();
  }
}
