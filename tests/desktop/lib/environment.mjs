// Where the suite finds its programs and scratch space; run.sh sets these, and each has a
// default so a single file can also be run by hand inside a prepared session.
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const repositoryRoot = fileURLToPath(new URL('../../../', import.meta.url));

export const notewellBinary =
  process.env.NOTEWELL_BIN ?? path.join(repositoryRoot, 'build/release/src/notewell');

export const fakeDbusServiceBinary =
  process.env.NOTEWELL_FAKE_DBUS_SERVICE ??
  path.join(repositoryRoot, 'build/release/tests/desktop/fakes/notewell-fake-dbus-service');

export const fakesSourceFolder = fileURLToPath(new URL('../fakes/', import.meta.url));

export const scratchFolder = process.env.NOTEWELL_E2E_TMP ?? tmpdir();

// Without a window manager windows land exactly where asked; with one, frames and
// placement policy shift them by a few pixels.
export const windowManager = process.env.NOTEWELL_E2E_WINDOW_MANAGER ?? '';
