// Render counts for the benchmarks: the testbed build counts how often each
// named piece of a view renders; every other build drops the counting.
declare global {
  var __renderCounts: Record<string, number> | undefined;
}

export function useRenderCount(name: string): void {
  if (import.meta.env.MODE !== 'testbed') return;
  const counts = (globalThis.__renderCounts ??= {});
  counts[name] = (counts[name] ?? 0) + 1;
}
