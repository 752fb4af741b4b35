// Which SRD the spell reference is asked for.

export type SrdRuleset = '2014' | '2024';

/** "2024" (text or number) is the 2024 rules; anything else reads as 2014. */
export const readRuleset = (value: unknown): SrdRuleset => (value === '2024' || value === 2024 ? '2024' : '2014');
