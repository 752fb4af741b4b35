// The stand-alone character editor page's reading of its address.

/** The record id from `id`, else `creatureId`; undefined for a missing, zero or non-numeric id. */
export function editorPageId(search: string): number | undefined {
  const params = new URLSearchParams(search);
  const text = (params.get('id') ?? params.get('creatureId') ?? '').trim();
  if (!/^\d+$/.test(text)) return undefined;
  const id = Number(text);
  return id > 0 && Number.isSafeInteger(id) ? id : undefined;
}

export const MISSING_ID = 'Missing ?id=… in URL';
