// The one error the content validators throw: a field of a record (a
// creature, a spell, a homebrew entry, a language) that cannot be stored.
// Each caller says it in its own terms: HTTP as a 400, plugins and AI answers
// as their own refusal.
export class FieldError extends Error {}
