// The table a soak prints, and the violations under it.
import type { DecisionLedger } from './decisionLedger';
import type { EndState } from './endState';
import { faultKinds } from './faultPlan';
import type { RequestWatch } from './requestWatch';
import type { SimStats } from './simulator';
import type { SoakOptions } from './soakRun';

export interface SoakCounts {
  rounds: number;
  faultyRounds: number;
  syncs: number;
  syncsWithError: number;
  lateSyncs: number;
  refetches: number;
  tokenExpiries: number;
  actionsDuringSync: number;
  consoleErrors: number;
  /** fetchError texts seen at the end of syncs, with how often. */
  errorMessages: Map<string, number>;
}

const shownPerKind = 8;

const kindOf = (violation: string) => violation.slice(0, violation.indexOf(':'));

/** Violations begin with their kind ("decision lost: ..."). */
function byKind(violations: readonly string[]): string {
  const kinds = new Map<string, number>();
  for (const violation of violations) {
    const kind = kindOf(violation);
    kinds.set(kind, (kinds.get(kind) ?? 0) + 1);
  }
  return [...kinds].map(([kind, count]) => `${kind} ×${count}`).join(', ');
}

export function soakReport(input: {
  options: SoakOptions;
  counts: SoakCounts;
  end: EndState;
  stats: SimStats;
  watch: RequestWatch;
  ledger: DecisionLedger;
  violations: readonly string[];
}): string {
  const { options, counts, end, stats, watch, ledger, violations } = input;
  const faults = faultKinds.map((kind) => `${kind} ${stats.faults[kind] ?? 0}`).join(', ');
  const faultTotal = faultKinds.reduce((sum, kind) => sum + (stats.faults[kind] ?? 0), 0);
  const { decisions } = end;
  const rows: [string, string][] = [
    ['rounds', `${counts.rounds} (${counts.faultyRounds} with faults)`],
    [
      'syncs',
      `${counts.syncs} (${counts.refetches} after a refetch, ` +
        `${end.syncsUntilClean} until clean after the faults)`,
    ],
    ['requests', `${watch.sent} sent by the engines, ${stats.total} counted by the simulator`],
    ['faults injected', `${faults} (${faultTotal} in all)`],
    ['GitLab tokens expired', String(counts.tokenExpiries)],
    ['decisions taken', `${ledger.taken} (${counts.actionsDuringSync} while a sync ran)`],
    [
      'decisions checked, kept',
      `${decisions.checked}, ${decisions.kept} (not checked: ${decisions.newerActivity} with ` +
        `newer activity, ${decisions.gone} no longer listed)`,
    ],
    ['listed by the simulator', `GitHub ${end.listed.github}, GitLab ${end.listed.gitlab}`],
    ['in a clean first load', `GitHub ${end.clean.github}, GitLab ${end.clean.gitlab}`],
    ['present after the soak', `GitHub ${end.present.github}, GitLab ${end.present.gitlab}`],
    ['new activity after faults', `${end.fresh.items} items, ${end.fresh.shown} shown`],
    ['syncs ending with an error', String(counts.syncsWithError)],
    [
      'syncs past their limit',
      `${counts.lateSyncs} (request deadline ${options.providerTimeoutMs} ms, ` +
        `injected delays ${options.delayMs} ms)`,
    ],
    ['requests past deadline', String(watch.late.length)],
    ['console errors', String(counts.consoleErrors)],
    ['violations', violations.length === 0 ? 'none' : byKind(violations)],
  ];
  const width = Math.max(...rows.map(([label]) => label.length));
  const lines = [
    `Sync soak against notewell-sim, seed ${options.seed}`,
    ...rows.map(([label, value]) => `  ${label.padEnd(width)}  ${value}`),
  ];
  if (end.listingFailure) lines.push(`  the simulator's listing failed: ${end.listingFailure}`);
  if (end.notInCleanLoad.length > 0) {
    lines.push(`  listed, not in a clean load: ${end.notInCleanLoad.join(', ')}`);
  }
  for (const [message, count] of counts.errorMessages) {
    lines.push(`  error seen ×${count}: ${message}`);
  }
  if (violations.length > 0) {
    lines.push('', `FAILED: ${violations.length} violations`);
    const shown = new Map<string, number>();
    for (const violation of violations) {
      const kind = kindOf(violation);
      const count = (shown.get(kind) ?? 0) + 1;
      shown.set(kind, count);
      if (count <= shownPerKind) lines.push(`  - ${violation}`);
    }
    for (const [kind, count] of shown) {
      if (count > shownPerKind) lines.push(`  ... and ${count - shownPerKind} more "${kind}"`);
    }
  }
  return lines.join('\n');
}
