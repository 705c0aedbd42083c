// What the updater tests need around the app: a throwaway minisign key, the app installed as a
// per-user bundle under a private data folder, a release folder with a signed newer bundle,
// and the companion website serving that folder.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { notewellBinary, scratchFolder } from './environment.mjs';
import { waitFor } from './timing.mjs';

const repositoryRoot = path.resolve(import.meta.dirname, '../../..');
const siteProgram =
  process.env.NOTEWELL_SITE ?? path.join(repositoryRoot, 'build/release/site/notewell-site');
const siteReadyPrefix = 'notewell-site listening on ';

export const arch = { x64: 'x86_64', arm64: 'aarch64' }[process.arch];

// `minisign -G -W`: no password. The updater takes the key as base64 of the whole .pub file.
export function makeSigningKey(folder) {
  const publicFile = path.join(folder, 'test.pub');
  const secretFile = path.join(folder, 'test.key');
  execFileSync('minisign', ['-G', '-W', '-p', publicFile, '-s', secretFile], { stdio: 'ignore' });
  return {
    secretFile,
    publicKeySetting: fs.readFileSync(publicFile).toString('base64'),
  };
}

function writeBundleJson(folder, version) {
  fs.writeFileSync(
    path.join(folder, 'bundle.json'),
    JSON.stringify({ kind: 'bundle', version, arch }),
  );
}

// The same app built as the next minor release (the build's notewell_next target).
export const nextBinary =
  process.env.NOTEWELL_NEXT_BIN ?? path.join(path.dirname(notewellBinary), 'notewell-next');

export function programVersion(program) {
  const printed = execFileSync(program, ['--version'], { encoding: 'utf8' });
  const version = /^Notewell (\S+)\n$/.exec(printed)?.[1];
  assert.ok(version, `${program} --version printed ${JSON.stringify(printed)}`);
  return version;
}

export const runningVersion = programVersion(notewellBinary);

// The app as the bundle's install step leaves it: <data>/notewell/bundle/current.
export function installBundle(dataHome, version = runningVersion) {
  const current = path.join(dataHome, 'notewell/bundle/current');
  fs.mkdirSync(current, { recursive: true });
  fs.copyFileSync(notewellBinary, path.join(current, 'notewell'));
  fs.chmodSync(path.join(current, 'notewell'), 0o755);
  writeBundleJson(current, version);
  return { current, program: path.join(current, 'notewell') };
}

export function bundleVersion(dataHome, folder = 'current') {
  const file = path.join(dataHome, 'notewell/bundle', folder, 'bundle.json');
  return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')).version : undefined;
}

const signedArchives = new Map();

// The bundle archive of `program` as release.sh lays it out, signed; made once per case, since
// packing the binary takes a moment.
function signedArchive({ program, version, packedVersion, key }) {
  const cacheKey = [program, version, packedVersion, key.secretFile].join('\n');
  const made = signedArchives.get(cacheKey);
  if (made) return made;
  const work = fs.mkdtempSync(path.join(scratchFolder, 'release-'));
  const top = path.join(work, `notewell-${version}`);
  fs.mkdirSync(top);
  fs.copyFileSync(program, path.join(top, 'notewell'));
  fs.chmodSync(path.join(top, 'notewell'), 0o755);
  writeBundleJson(top, packedVersion);
  const archive = path.join(work, `notewell-${version}-linux-${arch}.tar.gz`);
  execFileSync('tar', ['-czf', archive, '-C', work, `notewell-${version}`]);
  execFileSync('minisign', ['-S', '-s', key.secretFile, '-m', archive], { stdio: 'ignore' });
  signedArchives.set(cacheKey, archive);
  return archive;
}

// A newer release in the website's release folder: by default the real next build.
// `bundleVersion` makes its bundle.json disagree with the release; `tamper` flips a byte of
// the signed archive.
export function publishRelease({
  releases,
  key,
  program = nextBinary,
  version = programVersion(program),
  bundleVersion: packedVersion = version,
  notes = '',
  tamper,
}) {
  const folder = path.join(releases, version);
  fs.mkdirSync(folder, { recursive: true });
  if (notes) fs.writeFileSync(path.join(folder, 'notes.md'), notes);
  const signed = signedArchive({ program, version, packedVersion, key });
  const archive = path.join(folder, `notewell-${version}-linux-${arch}.tar.gz`);
  fs.copyFileSync(signed, archive);
  fs.copyFileSync(`${signed}.minisig`, `${archive}.minisig`);
  if (tamper) {
    const bytes = fs.readFileSync(archive);
    bytes[bytes.length - 9] ^= 0x01;
    fs.writeFileSync(archive, bytes);
  }
  return { archive, version };
}

// notewell-site on a free loopback port with its access log collected.
export async function startSite(releases) {
  assert.ok(fs.existsSync(siteProgram), `${siteProgram} is missing: build notewell-site first`);
  // run.sh points every service address at a dead port; the site must name its own.
  const environment = { ...process.env };
  delete environment.PUBLIC_SITE_URL;
  const child = spawn(siteProgram, ['--port', '0', '--releases', releases], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...environment, NOTEWELL_COOKIE_KEY: 'desktop-suite-cookie-key-0123456789abcdef' },
  });
  const requests = [];
  createInterface({ input: child.stderr }).on('line', (line) => requests.push(line));
  const url = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (line.startsWith(siteReadyPrefix)) resolve(line.slice(siteReadyPrefix.length).trim());
    });
    child.once('exit', (code) => reject(new Error(`notewell-site ended (${code})`)));
  });
  return {
    url,
    requests,
    async waitForRequest(pattern, what) {
      await waitFor(() => requests.some((line) => pattern.test(line)), {
        timeout: 30_000,
        what,
      });
    },
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await ended;
    },
  };
}

// The app run straight (no WebDriver): the updater needs no page, only its dialogs, which
// NOTEWELL_DIALOG_ANSWERS answers and NOTEWELL_DIALOG_LOG records.
export function startBundledApp({ program, profile, dataHome, siteUrl, keySetting, answers }) {
  const dialogLog = path.join(profile, 'dialogs.jsonl');
  const child = spawn(program, ['--automation', '--profile', profile], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: {
      ...process.env,
      XDG_DATA_HOME: dataHome,
      PUBLIC_SITE_URL: siteUrl,
      NOTEWELL_UPDATE_PUBLIC_KEY: keySetting,
      ...(answers === undefined ? {} : { NOTEWELL_DIALOG_ANSWERS: answers }),
      NOTEWELL_DIALOG_LOG: dialogLog,
    },
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((done) =>
    child.once('exit', (code, signal) => done({ code, signal })),
  );
  const dialogs = () => readDialogLog(dialogLog);
  return {
    pid: child.pid,
    running: () => child.exitCode === null && child.signalCode === null,
    dialogs,
    exited,
    stderr: () => stderr,
    async waitForDialogs(count, what) {
      await waitFor(() => dialogs().length >= count, { timeout: 60_000, what });
      return dialogs();
    },
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 15_000);
      await exited;
      clearTimeout(timer);
    },
  };
}

// The updater's environment for an app started through WebKitWebDriver, which hands its own
// environment to the app: set while `launch` runs, then put back.
export async function withUpdaterEnvironment(settings, launch) {
  const names = {
    XDG_DATA_HOME: settings.dataHome,
    PUBLIC_SITE_URL: settings.siteUrl,
    NOTEWELL_UPDATE_PUBLIC_KEY: settings.keySetting,
    NOTEWELL_DIALOG_ANSWERS: settings.answers,
    NOTEWELL_DIALOG_LOG: settings.dialogLog,
  };
  const saved = Object.fromEntries(Object.keys(names).map((name) => [name, process.env[name]]));
  Object.assign(process.env, names);
  try {
    return await launch();
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
}

export function readDialogLog(dialogLog) {
  return fs.existsSync(dialogLog)
    ? fs
        .readFileSync(dialogLog, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line))
    : [];
}
