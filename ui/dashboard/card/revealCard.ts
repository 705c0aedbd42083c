// Lists that draw only part of their cards take part here, so that code working from the
// stores (the keyboard) can have an undrawn card drawn before it reaches for its element.

type Revealer = (id: string) => boolean;

const revealers = new Set<Revealer>();

/** Adds a list; the revealer scrolls its list to the card and answers whether it holds it. */
export function addRevealer(revealer: Revealer): () => void {
  revealers.add(revealer);
  return () => revealers.delete(revealer);
}

/**
 * Scrolls the list holding the item's card so that the card is drawn (after the next
 * update). False when no windowed list holds it: then it is drawn already or not at all.
 */
export function revealCard(id: string): boolean {
  for (const revealer of revealers) if (revealer(id)) return true;
  return false;
}
