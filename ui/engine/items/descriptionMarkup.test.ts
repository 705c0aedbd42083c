import { describe, expect, it } from 'vitest';
import { descriptionRuns, descriptionWithoutMarks, notificationBody } from './descriptionMarkup';

describe('descriptionRuns', () => {
  it.each([
    [
      'a bold verb followed by plain words',
      '*approved* this merge request',
      [
        { text: 'approved', style: 'bold' },
        { text: ' this merge request', style: 'plain' },
      ],
    ],
    [
      'a bold verb and an italic quote',
      '*commented*: _looks good_',
      [
        { text: 'commented', style: 'bold' },
        { text: ': ', style: 'plain' },
        { text: 'looks good', style: 'italic' },
      ],
    ],
    [
      'a lone "_" inside a quote, which ends the italic run early',
      '*commented*: _rename snake_case please_',
      [
        { text: 'commented', style: 'bold' },
        { text: ': ', style: 'plain' },
        { text: 'rename snake', style: 'italic' },
        { text: 'case please', style: 'plain' },
      ],
    ],
    [
      'a lone "_" in plain text, which turns the rest italic',
      'see my_var now',
      [
        { text: 'see my', style: 'plain' },
        { text: 'var now', style: 'italic' },
      ],
    ],
    [
      'a "*" inside an italic run, which switches to bold',
      '_quote *bold_ after',
      [
        { text: 'quote ', style: 'italic' },
        { text: 'bold', style: 'bold' },
        { text: ' after', style: 'italic' },
      ],
    ],
    ['text without marks', 'made a release', [{ text: 'made a release', style: 'plain' }]],
    ['marks only', '**__', []],
    ['an empty description', '', []],
  ])('reads %s', (_case, description, expected) => {
    expect(descriptionRuns(description)).toEqual(expected);
  });
});

describe('notification text', () => {
  it('drops every mark', () => {
    expect(descriptionWithoutMarks('*commented*: _my_var is *odd*_')).toBe(
      'commented: myvar is odd',
    );
  });

  it.each([
    ['with an author', { login: 'octocat' }, 'octocat approved this merge request'],
    ['without an author, without a leading space', undefined, 'approved this merge request'],
  ])('builds the native notification body %s', (_case, author, expected) => {
    expect(notificationBody({ author, description: '*approved* this merge request' })).toBe(
      expected,
    );
  });
});
