/** A size limit as a user reads it: whole MB, else whole KB. */
export const byteSize = (bytes: number) =>
  bytes >= 1024 * 1024 ? `${Math.floor(bytes / (1024 * 1024))} MB` : `${Math.floor(bytes / 1024)} KB`;
