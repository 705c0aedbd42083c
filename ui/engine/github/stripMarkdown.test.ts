import { describe, expect, it } from 'vitest';
import { stripMarkdown } from './stripMarkdown';

describe('stripMarkdown', () => {
  it.each([
    ['heading marks', '## Steps to reproduce', 'Steps to reproduce'],
    [
      'bold and italic',
      'a **bold** and _italic_ and __strong__ *word*',
      'a bold and italic and strong word',
    ],
    ['a snake_case pair of underscores', 'use my_snake_case name', 'use mysnakecase name'],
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
