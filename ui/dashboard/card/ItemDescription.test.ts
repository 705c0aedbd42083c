// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { storageKeys } from '$engine/storageKeys';
import ItemDescription from './ItemDescription.svelte';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };
const human = { login: 'octo', avatar: 'https://avatars.test/octo.png' };

describe('ItemDescription', () => {
  beforeEach(() => {
    holder.__NOTEWELL_CONFIG__ = {
      PUBLIC_SITE_URL: 'http://127.0.0.1:9000',
      GITHUB_API_URL: 'http://127.0.0.1:9001/api',
      GITHUB_WEB_URL: 'http://127.0.0.1:9001',
      GITLAB_DEFAULT_URL: 'http://127.0.0.1:9002',
    };
  });

  afterEach(() => {
    delete holder.__NOTEWELL_CONFIG__;
    localStorage.clear();
  });

  it('shows the marked words bold and italic, without the marks', () => {
    const { container } = render(ItemDescription, {
      description: '*approved* these changes _today_',
      from: 'github',
      openUrl: vi.fn(),
    });
    const paragraph = container.querySelector('p')!;
    expect(paragraph.textContent?.replace(/\s+/g, ' ').trim()).toBe('approved these changes today');
    expect(paragraph.querySelector('strong')?.textContent).toBe('approved');
    expect(paragraph.querySelector('em')?.textContent).toBe('today');
  });

  it('opens a GitHub profile on release of the login, once, with the lazy avatar before it', async () => {
    const openUrl = vi.fn();
    const { container } = render(ItemDescription, {
      author: human,
      description: 'commented',
      prefix: 'Previously, ',
      from: 'github',
      openUrl,
      small: true,
    });
    const avatar = container.querySelector('img')!;
    expect(avatar.getAttribute('loading')).toBe('lazy');
    expect(avatar.getAttribute('alt')).toBe('');
    expect(container.querySelector('p')!.textContent).toMatch(/^Previously, +octo +commented$/);
    const login = screen.getByRole('button', { name: 'octo' });
    await fireEvent.mouseUp(login);
    await fireEvent.click(login, { detail: 1 });
    expect(openUrl.mock.calls).toEqual([['http://127.0.0.1:9001/octo']]);
  });

  it('opens a GitLab profile on the stored instance, else on the configured one', async () => {
    const openUrl = vi.fn();
    render(ItemDescription, { author: human, description: '', from: 'gitlab', openUrl });
    const login = screen.getByRole('button', { name: 'octo' });
    await fireEvent.mouseUp(login);
    localStorage.setItem(storageKeys.gitlabUrl, JSON.stringify('https://git.acme.test'));
    await fireEvent.mouseUp(login);
    expect(openUrl.mock.calls).toEqual([
      ['http://127.0.0.1:9002/octo'],
      ['https://git.acme.test/octo'],
    ]);
  });

  it('shows a bot login as plain text, and neither image nor login without an author', () => {
    const bot = render(ItemDescription, {
      author: { login: 'dependabot[bot]', bot: true },
      description: 'opened',
      from: 'github',
      openUrl: vi.fn(),
    });
    expect(screen.getByText('dependabot[bot]').tagName).toBe('SPAN');
    expect(bot.container.querySelector('img, button')).toBeNull();
    bot.unmount();
    const anonymous = render(ItemDescription, {
      description: 'a release',
      from: 'github',
      openUrl: vi.fn(),
    });
    expect(anonymous.container.querySelector('img, button, .login')).toBeNull();
  });
});
