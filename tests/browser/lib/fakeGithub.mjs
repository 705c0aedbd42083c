// A loopback stand-in for the GitHub REST API: the "user" endpoint answers the users it
// knows by access token and refuses others, like GitHub does; the notification list holds
// the given threads, and marking one read is accepted. Every request is recorded.
import { createServer } from 'node:http';

const corsHeaders = {
  'access-control-allow-origin': '*',
  'access-control-allow-headers': 'Authorization, Accept',
  'access-control-allow-methods': 'GET, POST, PUT, PATCH',
};

export async function startFakeGithub({ usersByToken, threads = [] }) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://fake').pathname;
    if (request.method === 'OPTIONS') {
      response.writeHead(204, corsHeaders);
      response.end();
      return;
    }
    const authorization = request.headers.authorization ?? null;
    requests.push({ method: request.method, path, authorization });
    const answer = (status, body) => {
      response.writeHead(status, { ...corsHeaders, 'content-type': 'application/json' });
      response.end(JSON.stringify(body));
    };
    const token = authorization?.replace(/^Bearer /, '');
    if (request.method === 'GET' && path === '/user') {
      const user = token ? usersByToken[token] : undefined;
      if (user) answer(200, user);
      else answer(401, { message: 'Bad credentials' });
      return;
    }
    if (path === '/notifications') {
      answer(200, request.method === 'GET' ? threads : {});
      return;
    }
    if (request.method === 'PATCH' && path.startsWith('/notifications/threads/')) {
      response.writeHead(205, corsHeaders);
      response.end();
      return;
    }
    answer(404, { message: 'Not Found' });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise((done) => server.close(done)),
  };
}
