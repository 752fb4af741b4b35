// How custom names join a built-in list: trimmed, blanks dropped, and a name
// already listed (ignoring letter case) dropped.

export function mergeNames(builtIn: readonly string[], extra: Iterable<unknown>): string[] {
  const result = [...builtIn];
  const seen = new Set(builtIn.map((name) => name.toLowerCase()));
  for (const value of extra) {
    if (typeof value !== 'string') continue;
    const name = value.trim();
    if (name === '' || seen.has(name.toLowerCase())) continue;
    seen.add(name.toLowerCase());
    result.push(name);
  }
  return result;
}
