// A loopback GitHub stand-in serving N notification threads: the signed-in user, the
// thread list, and marking a thread read. GitHub itself pages the list by 50; this one
// answers the first page with every thread, which the app takes as it comes, so that the
// board can be filled past the app's own limit of 100 notifications.
import { createServer } from 'node:http';

const corsHeaders = {
  'access-control-allow-origin': '*',
  'access-control-allow-headers': 'Authorization, Accept',
  'access-control-allow-methods': 'GET, POST, PUT, PATCH',
};

export const user = { login: 'ada', name: 'Ada Lovelace', avatar_url: '' };
export const token = 'bench-token';

const workflows = ['Build', 'Lint', 'Deploy', 'Test', 'Release', 'Docs', 'Bench'];
const branches = ['main', 'next', 'fix-cache', 'feature-search', 'release-2'];

/** Workflow-run threads, newest first; every other one unread, so Unread and Read fill. */
export function benchThreads(count, webUrl) {
  const now = Date.now();
  return Array.from({ length: count }, (_, index) => {
    const repository = `ada/project-${index % 17}`;
    const workflow = workflows[index % workflows.length];
    const branch = branches[index % branches.length];
    const outcome = index % 3 === 0 ? 'succeeded' : 'failed';
    return {
      id: String(100_000 + index),
      unread: index % 2 === 0,
      reason: 'ci_activity',
      updated_at: new Date(now - (index + 1) * 60_000).toISOString(),
      subject: {
        title: `${workflow} workflow run ${outcome} for ${branch} branch`,
        url: null,
        type: 'CheckSuite',
      },
      repository: {
        id: 1 + (index % 17),
        full_name: repository,
        html_url: `${webUrl}/${repository}`,
        private: false,
        owner: { login: 'ada', avatar_url: '', type: 'User' },
      },
    };
  });
}

export async function startFakeNotifications() {
  let threads = [];
  const server = createServer((request, response) => {
    const url = new URL(request.url ?? '/', 'http://fake');
    if (request.method === 'OPTIONS') {
      response.writeHead(204, corsHeaders);
      response.end();
      return;
    }
    const answer = (status, body) => {
      response.writeHead(status, { ...corsHeaders, 'content-type': 'application/json' });
      response.end(JSON.stringify(body));
    };
    const authorized = request.headers.authorization === `Bearer ${token}`;
    if (url.pathname === '/user') {
      if (authorized) answer(200, user);
      else answer(401, { message: 'Bad credentials' });
    } else if (url.pathname === '/notifications' && request.method === 'GET') {
      answer(200, url.searchParams.get('page') === '1' ? threads : []);
    } else if (url.pathname.startsWith('/notifications')) {
      response.writeHead(205, corsHeaders);
      response.end();
    } else {
      answer(404, { message: 'Not Found' });
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    serve(list) {
      threads = list;
    },
    close: () => new Promise((done) => server.close(done)),
  };
}
