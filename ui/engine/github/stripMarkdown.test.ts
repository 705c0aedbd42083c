import { describe, expect, it } from 'vitest';
import { isLineTerminator, isWhiteSpace, markdownSteps } from './markdownSteps';
import { stripMarkdown } from './stripMarkdown';

// The rules as regular expressions, in order: the meaning the scanners must keep. Only fit
// for short texts; several backtrack for minutes on long ones.
const referenceRules: readonly [RegExp, string][] = [
  [/#+\s/g, ''],
  [/(\*{1,2}|_{1,2})(.*?)\1/g, '$2'],
  [/~~(.*?)~~/g, '$1'],
  [/\[(.*?)\]\((.*?)\)/g, '$1'],
  [/\n- (.*)/g, '$1'],
  [/\n\d+\. (.*)/g, '$1'],
  [/^>\s(.*)$/gm, ''],
  [/<[^>]*>/g, ''],
  [/\|.*\|.*\|/g, ''],
  [/^-{3,}\s*$/gm, ''],
  [/^\[vc\]: #[^\r\n]*/g, ''],
];

function referenceStrip(text: string): string {
  return referenceRules
    .reduce((result, [pattern, replacement]) => result.replace(pattern, replacement), text)
    .trim();
}

/** A deterministic generator (mulberry32), so a failing text can be found again. */
function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), state | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Every character some rule looks at, a few pieces that complete a rule, and plain text.
const pieces = [
  ...'*_~[]()# \n\r\t->|<.09aZ',
  '\u00a0',
  '\u2028',
  '\u2029',
  '**',
  '__',
  '~~',
  '](',
  '---',
  '\n- ',
  '\n12. ',
  '> ',
  '[vc]: #',
];

function randomTexts(count: number, seed: number): string[] {
  const random = seededRandom(seed);
  const pick = () => pieces[Math.floor(random() * pieces.length)] ?? '';
  return Array.from({ length: count }, () =>
    Array.from({ length: Math.floor(random() * 20) }, pick).join(''),
  );
}

describe('stripMarkdown', () => {
  it.each([
    ['heading marks', '## Steps to reproduce', 'Steps to reproduce'],
    [
      'bold and italic',
      'a **bold** and _italic_ and __strong__ *word*',
      'a bold and italic and strong word',
    ],
    ['a snake_case pair of underscores', 'use my_snake_case name', 'use mysnakecase name'],
    ['a lone doubled mark', 'a ** b', 'a  b'],
    ['strike-through', 'was ~~wrong~~ right', 'was wrong right'],
    [
      'links, keeping their text',
      'see [the docs](https://example.test/a_b) now',
      'see the docs now',
    ],
    ['list items, joined to the line before', 'Todo:\n- one\n- two', 'Todo:onetwo'],
    ['numbered items, likewise', 'Steps:\n1. build\n2. run', 'Steps:buildrun'],
    ['quoted lines', '> you said\nI agree', 'I agree'],
    ['HTML tags and comments', '<!-- template -->Hi <b>there</b>', 'Hi there'],
    ['table rows', '| a | b |\n|---|---|\nafter', 'after'],
    ['horizontal rules', 'above\n---\nbelow', 'above\n\nbelow'],
    ['a hidden marker at the very start', '[vc]: #abc123=\nLooks good', 'Looks good'],
    ['a hidden marker further down, which stays', 'Hi\n[vc]: #abc', 'Hi\n[vc]: #abc'],
    ['white space at both ends', '  \n plain text \n ', 'plain text'],
  ])('removes %s', (_case, text, expected) => {
    expect(stripMarkdown(text)).toBe(expected);
  });

  it('applies the rules in order: headings before emphasis, emphasis before links', () => {
    expect(stripMarkdown('# **[Release](https://x.test)** notes')).toBe('Release notes');
  });
});

describe('stripMarkdown against the regular-expression rules', () => {
  const texts = randomTexts(4000, 20240501);

  it.each(referenceRules.map((rule, index) => [index + 1, rule, markdownSteps[index]] as const))(
    'rule %i gives what %s gives',
    (_number, [pattern, replacement], step) => {
      const differing = texts.filter((text) => step?.(text) !== text.replace(pattern, replacement));
      expect(differing.slice(0, 5)).toEqual([]);
    },
  );

  it('gives the same text for the whole chain', () => {
    const differing = texts.filter((text) => stripMarkdown(text) !== referenceStrip(text));
    expect(differing.slice(0, 5)).toEqual([]);
  });

  it('treats white space and line ends as the regular expressions do', () => {
    const differing: number[] = [];
    for (let code = 0; code <= 0xffff; code++) {
      const character = String.fromCharCode(code);
      if (isWhiteSpace(code) !== /\s/.test(character)) differing.push(code);
      if (isLineTerminator(code) !== !/./.test(character)) differing.push(code);
    }
    expect(differing).toEqual([]);
  });
});

// Bodies of at least 64 KiB shaped to make a backtracking matcher retry from every position.
// Each must come back within the test's normal timeout.
describe('stripMarkdown on long hostile bodies', () => {
  const size = 65_536;
  const long = (unit: string) => unit.repeat(Math.ceil(size / unit.length));
  const line = (unit: string) => long(unit + 'a'.repeat(61) + '\n');

  it.each([
    ['repeated "[]("', long('[]('), long('[](')],
    ['repeated "[a]("', long('[a]('), long('[a](')],
    ['one "[" before many "]("', '[' + long(']('), '[' + long('](')],
    ['many "[" before one "]("', long('[') + '](', long('[') + ']('],
    ['a run of "#" without space', long('#'), long('#')],
    ['a run of "#" before a title', long('#') + ' title', 'title'],
    ['"<" without ">"', long('<'), long('<')],
    ['an unclosed HTML comment', '<!--' + long('a'), '<!--' + long('a')],
    ['lines full of "|"', long('|'.repeat(63) + '\n'), ''],
    ['one line of "a|"', long('a|'), 'a'],
    ['"**" openers without closers', line('**'), line('**').replaceAll('**', '').trim()],
    ['"__" openers without closers', line('__'), line('__').replaceAll('__', '').trim()],
    ['"~~" openers without closers', line('~~'), line('~~').trim()],
    ['a "~~" opener before one long line', '~~' + long('~a'), '~~' + long('~a')],
    ['"---" before long white space', '---' + long(' ') + 'x', '---' + long(' ') + 'x'],
    ['"---" before many blank lines', '---' + long(' \n') + ' x', 'x'],
    ['lines of "---"', long('---\n'), ''],
    ['a run of "\\n- "', long('\n- '), ''],
    ['a run of "\\n1. "', long('\n1. '), ''],
    ['digits without ". "', '\n' + long('1') + '.', long('1') + '.'],
    ['quoted lines', long('>\n'), ''],
    ['a single huge line', long('word '), long('word ').trim()],
  ])('%s', (_case, body, expected) => {
    expect(stripMarkdown(body)).toBe(expected);
  });
});
