// The fault plan of one round: every kind the simulator injects, sharing `share` of the
// requests between them, and on some rounds a burst of one kind on one kind of request, so
// that rare requests (a token renewal, a mark-read call) meet faults too.
import type { SeededRandom } from './seededRandom';

export const faultKinds = ['status', 'delay', 'drop', 'malformed', 'ratelimit'] as const;
type FaultKind = (typeof faultKinds)[number];

interface Target {
  prefix: string;
  kinds: readonly FaultKind[];
}

const providerTargets: readonly Target[] = [
  '/notifications',
  '/repos/',
  '/graphql',
  '/user',
  '/api/v4/',
].map((prefix) => ({ prefix, kinds: faultKinds }));
// A token renewal that takes effect and then loses its answer (cut body, answer after the
// deadline) has revoked the old pair for good, as on GitLab: no client recovers from that.
// Renewals only meet faults that stop them before they take effect.
const renewal: Target = {
  prefix: '/site/auth/gitlab/refresh',
  kinds: ['status', 'drop', 'ratelimit'],
};
const burstTargets: readonly Target[] = [
  ...providerTargets.filter((target) => target.prefix !== '/user'),
  renewal,
];

const serverErrors = [500, 502, 503, 504];
const burstShare = 0.3;
const burstChance = 0.5;

function rule(kind: FaultKind, random: SeededRandom, delayMs: number): string {
  if (kind === 'status') return `status=${random.pick(serverErrors)}`;
  if (kind === 'delay') return `delay=${delayMs}`;
  return kind;
}

const percent = (share: number) => `${(share * 100).toFixed(2)}%`;

export function faultPlan(random: SeededRandom, share: number, delayMs: number): string {
  const each = percent(share / faultKinds.length);
  const rules = [...providerTargets, renewal].flatMap((target) =>
    target.kinds.map((kind) => `${rule(kind, random, delayMs)}:${each}@${target.prefix}`),
  );
  if (random.chance(burstChance)) {
    const target = random.pick(burstTargets);
    const burst = rule(random.pick(target.kinds), random, delayMs);
    // The first failing rule that fires wins, so the burst goes first.
    rules.unshift(`${burst}:${percent(burstShare)}@${target.prefix}`);
  }
  return rules.join(',');
}
