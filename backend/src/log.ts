// Structured log: one JSON object per line, so the shell's terminal and any
// collector read the same thing. Errors go to stderr, everything else to stdout.
export type LogFields = Record<string, unknown>;

export interface Logger {
  info(msg: string, fields?: LogFields): void;
  warn(msg: string, fields?: LogFields): void;
  error(msg: string, fields?: LogFields): void;
}

interface LineSink {
  write(line: string): unknown;
}

export function createLogger(out: LineSink = process.stdout, err: LineSink = process.stderr): Logger {
  const emit = (sink: LineSink, level: string, msg: string, fields?: LogFields) => {
    sink.write(`${JSON.stringify({ time: new Date().toISOString(), level, msg, ...fields })}\n`);
  };
  return {
    info: (msg, fields) => emit(out, 'info', msg, fields),
    warn: (msg, fields) => emit(out, 'warn', msg, fields),
    error: (msg, fields) => emit(err, 'error', msg, fields),
  };
}

export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
