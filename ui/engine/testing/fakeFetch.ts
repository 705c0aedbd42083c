// In-process stand-in for the web view's fetch, for unit tests.
import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
  cache: RequestCache | undefined;
  credentials: RequestCredentials | undefined;
}

export type FakeAnswer = { status: number; body?: unknown } | Error;

/** Answers every request through `answer`; a thrown Error stands for a transport failure. */
export function installFakeFetch(answer: (request: RecordedRequest) => FakeAnswer) {
  const requests: RecordedRequest[] = [];
  const fake = vi.fn(async (input: string | URL | Request, init: RequestInit = {}) => {
    const request: RecordedRequest = {
      url: String(input),
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string> | undefined) },
      body: init.body as string | undefined,
      cache: init.cache,
      credentials: init.credentials,
    };
    requests.push(request);
    const outcome = answer(request);
    if (outcome instanceof Error) throw outcome;
    const text = outcome.body === undefined ? null : JSON.stringify(outcome.body);
    const noBody = [101, 204, 205, 304].includes(outcome.status);
    return new Response(noBody ? null : text, { status: outcome.status });
  });
  vi.stubGlobal('fetch', fake);
  return { requests, fake };
}

export function installConfig(values: Record<string, string> = {}): void {
  vi.stubGlobal('__NOTEWELL_CONFIG__', {
    PUBLIC_SITE_URL: 'http://site.test',
    GITHUB_API_URL: 'http://github-api.test/',
    GITHUB_WEB_URL: 'http://github.test',
    GITLAB_DEFAULT_URL: 'http://gitlab.test',
    ...values,
  });
}
