// Each step makes one left-to-right pass over the text. Where a rule has to look ahead (for a
// closing mark, the end of a line, the next "|"), it asks a table built in one pass beforehand,
// so every position costs constant time and a body of any shape is handled in time
// proportional to its length. Matches are found and replaced the way a global regular
// expression replace does it: the leftmost match wins, and the search resumes where it ended,
// always in the step's input (never in what has already been replaced).

/** Where a rule's match ends and what stands in its place. */
interface Match {
  readonly end: number;
  readonly keep: string;
}

/** The first position at or after `from` where a test holds (the text's length when none). */
type Finder = (from: number) => number;

/** A line terminator: where a line ends for every rule below. */
export function isLineTerminator(code: number): boolean {
  return code === 0x0a || code === 0x0d || code === 0x2028 || code === 0x2029;
}

/** White space, line terminators included, as `String.prototype.trim` removes it. */
export function isWhiteSpace(code: number): boolean {
  return (
    (code >= 0x09 && code <= 0x0d) ||
    code === 0x20 ||
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

function isDigit(code: number): boolean {
  return code >= 0x30 && code <= 0x39;
}

function firstFrom(length: number, holds: (position: number) => boolean): Finder {
  const first = new Int32Array(length + 1).fill(length);
  for (let position = length - 1; position >= 0; position--) {
    first[position] = holds(position) ? position : (first[position + 1] ?? length);
  }
  return (from) => first[from] ?? length;
}

/** The last position before `before` where a test holds (-1 when none). */
function lastBefore(length: number, holds: (position: number) => boolean): Finder {
  const last = new Int32Array(length + 1).fill(-1);
  for (let position = 0; position < length; position++) {
    last[position + 1] = holds(position) ? position : (last[position] ?? -1);
  }
  return (before) => last[Math.min(before, length)] ?? -1;
}

function occurrences(text: string, needle: string): Finder {
  return firstFrom(text.length, (position) => text.startsWith(needle, position));
}

function lineEnds(text: string): Finder {
  return firstFrom(text.length, (position) => isLineTerminator(text.charCodeAt(position)));
}

function isLineStart(text: string, position: number): boolean {
  return position === 0 || isLineTerminator(text.charCodeAt(position - 1));
}

function replaceEach(text: string, matchAt: (start: number) => Match | undefined): string {
  let result = '';
  let copied = 0;
  let start = 0;
  while (start < text.length) {
    const match = matchAt(start);
    if (match === undefined) {
      start++;
      continue;
    }
    result += text.slice(copied, start) + match.keep;
    copied = start = match.end;
  }
  return result + text.slice(copied);
}

/**
 * `delimiter`, the shortest text on the same line, and `delimiter` again, opening at `start`;
 * `nextDelimiter` finds the delimiter's occurrences.
 */
function enclosedOnLine(
  text: string,
  start: number,
  delimiter: string,
  nextDelimiter: Finder,
  lineEnd: Finder,
): Match | undefined {
  if (!text.startsWith(delimiter, start)) return undefined;
  const inner = start + delimiter.length;
  const close = nextDelimiter(inner);
  if (close >= lineEnd(inner)) return undefined;
  return { end: close + delimiter.length, keep: text.slice(inner, close) };
}

/** Heading marks: a run of "#" directly followed by white space goes, with that space. */
export function removeHeadingMarks(text: string): string {
  const hashRunEnd = firstFrom(text.length, (position) => text[position] !== '#');
  return replaceEach(text, (start) => {
    if (text[start] !== '#') return undefined;
    const end = hashRunEnd(start);
    return isWhiteSpace(text.charCodeAt(end)) ? { end: end + 1, keep: '' } : undefined;
  });
}

/**
 * Bold and italic: text between a pair of "**", "*", "__" or "_" on one line keeps only the
 * text. A doubled mark first looks for its doubled closer, then counts as a single mark (so a
 * lone "**" closes itself and vanishes).
 */
export function unwrapEmphasis(text: string): string {
  const lineEnd = lineEnds(text);
  const nextSingle = { '*': occurrences(text, '*'), _: occurrences(text, '_') };
  const nextDouble = { '*': occurrences(text, '**'), _: occurrences(text, '__') };
  return replaceEach(text, (start) => {
    const mark = text[start];
    if (mark !== '*' && mark !== '_') return undefined;
    return (
      enclosedOnLine(text, start, mark + mark, nextDouble[mark], lineEnd) ??
      enclosedOnLine(text, start, mark, nextSingle[mark], lineEnd)
    );
  });
}

/** Strike-through: text between a pair of "~~" on one line keeps only the text. */
export function unwrapStrikeThrough(text: string): string {
  const lineEnd = lineEnds(text);
  const nextTildes = occurrences(text, '~~');
  return replaceEach(text, (start) => enclosedOnLine(text, start, '~~', nextTildes, lineEnd));
}

/** Links: "[text](target)" on one line keeps the text, up to the first "](" after "[". */
export function keepLinkText(text: string): string {
  const lineEnd = lineEnds(text);
  const nextTargetOpen = occurrences(text, '](');
  const nextTargetClose = occurrences(text, ')');
  return replaceEach(text, (start) => {
    if (text[start] !== '[') return undefined;
    const end = lineEnd(start);
    const targetOpen = nextTargetOpen(start + 1);
    if (targetOpen >= end) return undefined;
    // A later "](" would leave less of the line in which to find the ")", so when the first
    // one finds none, none does.
    const targetClose = nextTargetClose(targetOpen + 2);
    if (targetClose >= end) return undefined;
    return { end: targetClose + 1, keep: text.slice(start + 1, targetOpen) };
  });
}

/** List items: "\n- " goes, so each item joins the line before. */
export function joinListItems(text: string): string {
  const lineEnd = lineEnds(text);
  return replaceEach(text, (start) => {
    if (!text.startsWith('\n- ', start)) return undefined;
    const end = lineEnd(start + 3);
    return { end, keep: text.slice(start + 3, end) };
  });
}

/** Numbered items: "\n", digits and ". " go, so each item joins the line before. */
export function joinNumberedItems(text: string): string {
  const lineEnd = lineEnds(text);
  const digitRunEnd = firstFrom(text.length, (position) => !isDigit(text.charCodeAt(position)));
  return replaceEach(text, (start) => {
    if (text[start] !== '\n') return undefined;
    const digitsEnd = digitRunEnd(start + 1);
    if (digitsEnd === start + 1 || !text.startsWith('. ', digitsEnd)) return undefined;
    const end = lineEnd(digitsEnd + 2);
    return { end, keep: text.slice(digitsEnd + 2, end) };
  });
}

/**
 * Quoted lines: a line opening with ">" and white space goes up to its line end, which is the
 * end of the next line when that white space is itself a line break. The line break after it
 * stays.
 */
export function removeQuotedLines(text: string): string {
  const lineEnd = lineEnds(text);
  return replaceEach(text, (start) => {
    if (text[start] !== '>' || !isLineStart(text, start)) return undefined;
    if (!isWhiteSpace(text.charCodeAt(start + 1))) return undefined;
    return { end: lineEnd(start + 2), keep: '' };
  });
}

/** HTML tags and comments: from "<" to the next ">", across lines. */
export function removeTags(text: string): string {
  const nextTagClose = occurrences(text, '>');
  return replaceEach(text, (start) => {
    if (text[start] !== '<') return undefined;
    const tagClose = nextTagClose(start + 1);
    return tagClose < text.length ? { end: tagClose + 1, keep: '' } : undefined;
  });
}

/** Table rows: on a line with at least three "|", everything from the first to the last. */
export function removeTableRows(text: string): string {
  const lineEnd = lineEnds(text);
  const nextPipe = occurrences(text, '|');
  const lastPipeBefore = lastBefore(text.length, (position) => text[position] === '|');
  return replaceEach(text, (start) => {
    if (text[start] !== '|') return undefined;
    const end = lineEnd(start);
    const third = nextPipe(nextPipe(start + 1) + 1);
    return third < end ? { end: lastPipeBefore(end) + 1, keep: '' } : undefined;
  });
}

/**
 * Horizontal rules: a line opening with three or more "-" and then only white space goes.
 * That white space may span several lines; the rule ends at the end of text or just before the
 * last line break in it, so the break itself stays.
 */
export function removeHorizontalRules(text: string): string {
  const dashRunEnd = firstFrom(text.length, (position) => text[position] !== '-');
  const whiteSpaceEnd = firstFrom(
    text.length,
    (position) => !isWhiteSpace(text.charCodeAt(position)),
  );
  const lastLineBreakBefore = lastBefore(text.length, (position) =>
    isLineTerminator(text.charCodeAt(position)),
  );
  return replaceEach(text, (start) => {
    if (text[start] !== '-' || !isLineStart(text, start)) return undefined;
    const dashesEnd = dashRunEnd(start);
    if (dashesEnd - start < 3) return undefined;
    const spaceEnd = whiteSpaceEnd(dashesEnd);
    const end = spaceEnd === text.length ? spaceEnd : lastLineBreakBefore(spaceEnd);
    return end >= dashesEnd ? { end, keep: '' } : undefined;
  });
}

const hiddenMarker = '[vc]: #';

/** The hidden marker line, only at the very start of the text; its line break stays. */
export function removeHiddenMarker(text: string): string {
  if (!text.startsWith(hiddenMarker)) return text;
  let end = hiddenMarker.length;
  while (end < text.length && text[end] !== '\n' && text[end] !== '\r') end++;
  return text.slice(end);
}

/** The steps, in the order they run: later rules see what earlier ones left. */
export const markdownSteps: readonly ((text: string) => string)[] = [
  removeHeadingMarks,
  unwrapEmphasis,
  unwrapStrikeThrough,
  keepLinkText,
  joinListItems,
  joinNumberedItems,
  removeQuotedLines,
  removeTags,
  removeTableRows,
  removeHorizontalRules,
  removeHiddenMarker,
];
