// Models wrap their JSON in prose, code fences or reasoning; this finds the
// JSON value in such an answer.

// Each try scans to the end at worst; a few dozen keep a hostile answer cheap.
const MAX_TRIES = 40;

/** The end (exclusive) of the balanced object or list starting at `start`, or -1. */
function balancedEnd(text: string, start: number): number {
  const stack: string[] = [];
  let inString = false;
  for (let i = start; i < text.length; i++) {
    const c = text[i]!;
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
      continue;
    }
    if (c === '"') inString = true;
    else if (c === '{' || c === '[') stack.push(c === '{' ? '}' : ']');
    else if (c === '}' || c === ']') {
      if (stack.pop() !== c) return -1;
      if (stack.length === 0) return i + 1;
    }
  }
  return -1;
}

/**
 * The first JSON object or list in a model's answer that parses, looking inside
 * code fences first; `want` limits it to one kind. Undefined when there is none.
 */
export function extractJson(answer: string, want: 'object' | 'list' | 'any' = 'any'): unknown {
  // Reasoning models think aloud first; their thoughts may hold braces too.
  const text = answer.replace(/<think>[\s\S]*?<\/think>/gi, '');
  const fenced = [...text.matchAll(/```[a-zA-Z]*\s*\n?([\s\S]*?)```/g)].map((m) => m[1]!);
  for (const candidate of [...fenced, text]) {
    let tries = 0;
    for (let i = 0; i < candidate.length && tries < MAX_TRIES; i++) {
      const c = candidate[i];
      if (c !== '{' && c !== '[') continue;
      if (want === 'object' && c !== '{') continue;
      if (want === 'list' && c !== '[') continue;
      tries++;
      const end = balancedEnd(candidate, i);
      if (end < 0) continue;
      try {
        return JSON.parse(candidate.slice(i, end)) as unknown;
      } catch {
        // Not JSON after all (a brace in prose); keep looking.
      }
    }
  }
  return undefined;
}
