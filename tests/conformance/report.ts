// The readable report: divergences grouped by reference and operation, one line per fault
// (the same fault in every entry of a list is one line, with a count and the first request).
import { pointerPattern, type Divergence } from './divergence';
import type { Verdict } from './exceptions';

interface Line {
  pointer: string;
  kind: string;
  message: string;
  request: string;
  count: number;
}

function grouped(divergences: readonly Divergence[]): Map<string, Map<string, Line>> {
  const operations = new Map<string, Map<string, Line>>();
  for (const divergence of divergences) {
    const operation = `${divergence.reference}: ${divergence.operation}`;
    const lines = operations.get(operation) ?? new Map<string, Line>();
    operations.set(operation, lines);
    const pattern = pointerPattern(divergence.pointer);
    const key = `${pattern} ${divergence.kind} ${divergence.message}`;
    const line = lines.get(key);
    if (line) {
      line.count += 1;
      continue;
    }
    lines.set(key, {
      pointer: pattern || '(the answer)',
      kind: divergence.kind,
      message: divergence.message,
      request: divergence.request,
      count: 1,
    });
  }
  return operations;
}

/** Lines of one list of divergences; `faults` counts the distinct ones. */
export function describeDivergences(divergences: readonly Divergence[]): {
  text: string;
  faults: number;
} {
  const out: string[] = [];
  let faults = 0;
  for (const [operation, lines] of [...grouped(divergences)].sort(([a], [b]) =>
    a.localeCompare(b),
  )) {
    out.push(`  ${operation}`);
    for (const line of lines.values()) {
      faults += 1;
      const times = line.count > 1 ? ` (${line.count} times)` : '';
      out.push(`    ${line.pointer}  [${line.kind}] ${line.message}${times}`);
      out.push(`      e.g. ${line.request}`);
    }
  }
  return { text: out.join('\n'), faults };
}

/** `operations`: the operation of every checked answer or document, repeats included. */
export function conformanceReport(verdict: Verdict, operations: readonly string[]): string {
  const unexcused = describeDivergences(verdict.unexcused);
  const excused = describeDivergences(verdict.excused.map(({ divergence }) => divergence));
  const counts = new Map<string, number>();
  for (const operation of operations) counts.set(operation, (counts.get(operation) ?? 0) + 1);
  const out = [
    `Conformance: ${operations.length} answers and documents checked; ` +
      `${unexcused.faults} divergences, ${excused.faults} excused by the exception list.`,
    '',
    'Checked:',
    ...[...counts]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([operation, count]) => `  ${String(count).padStart(4)}  ${operation}`),
  ];
  if (unexcused.faults > 0) out.push('', 'Divergences:', unexcused.text);
  if (excused.faults > 0) {
    out.push('', 'Excused (tests/conformance/exceptions.ts):', excused.text);
  }
  if (verdict.unused.length > 0) {
    out.push('', 'Exceptions that excused nothing in this run:');
    for (const entry of verdict.unused) {
      out.push(
        `  ${entry.reference}: ${entry.operation} ${entry.pointers.join(', ')} [${entry.kind}]`,
      );
    }
  }
  return out.join('\n');
}
