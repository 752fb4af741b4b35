// What a conversion could not carry over, and the dataset slips it corrected.
// Every dataset field is either converted, shown by the converted text, or
// listed here, so nothing is lost without a line in the report.

export interface ReportLine {
  kind: 'spell' | 'creature';
  /** The dataset field (dotted for nested ones), or the field a fix changed. */
  field: string;
  reason: string;
  /** Names of the entries concerned, in dataset order. */
  entries: string[];
}

export interface ConversionReport {
  /** Dataset fields with no place in the records. */
  unmapped: ReportLine[];
  /** Values taken from the SRD where the dataset contradicts it. */
  fixed: ReportLine[];
}

/** Collects report lines, merging lines of the same field and reason. */
export class Reporter {
  private readonly lines = { unmapped: new Map<string, ReportLine>(), fixed: new Map<string, ReportLine>() };

  constructor(readonly kind: ReportLine['kind']) {}

  unmapped(entry: string, field: string, reason: string): void {
    this.add('unmapped', entry, field, reason);
  }

  fixed(entry: string, field: string, reason: string): void {
    this.add('fixed', entry, field, reason);
  }

  private add(list: keyof ConversionReport, entry: string, field: string, reason: string): void {
    const key = `${field}\n${reason}`;
    const line = this.lines[list].get(key) ?? { kind: this.kind, field, reason, entries: [] };
    if (!line.entries.includes(entry)) line.entries.push(entry);
    this.lines[list].set(key, line);
  }

  report(): ConversionReport {
    return { unmapped: [...this.lines.unmapped.values()], fixed: [...this.lines.fixed.values()] };
  }
}

/** Fields of a dataset object that no handler claims. */
export function unknownKeys(value: Record<string, unknown>, handled: ReadonlySet<string>): string[] {
  return Object.keys(value).filter((key) => !handled.has(key));
}

export const mergeReports = (...reports: ConversionReport[]): ConversionReport => ({
  unmapped: reports.flatMap((r) => r.unmapped),
  fixed: reports.flatMap((r) => r.fixed),
});

/** A short printable summary of a report. */
export function reportText(report: ConversionReport): string {
  const line = (l: ReportLine) => {
    const names = l.entries.length > 4 ? `${l.entries.slice(0, 4).join('; ')} … (${l.entries.length})` : l.entries.join('; ');
    return `  ${l.kind} ${l.field}: ${l.reason} — ${names}`;
  };
  return [
    `unmapped (${report.unmapped.length}):`,
    ...report.unmapped.map(line),
    `fixed (${report.fixed.length}):`,
    ...report.fixed.map(line),
  ].join('\n');
}
