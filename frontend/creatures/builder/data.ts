// What the builder's controls load: the DM's custom races and backgrounds
// (once, when the form opens) and the innate spells of a race from the spell
// library. Failed requests count as empty; a missed spell is skipped.
import { useEffect, useState } from 'react';
import { listHomebrew } from '../../protocol/homebrew-http';
import { listSpellLibrary } from '../../protocol/spells-http';
import type { BackgroundDefinition } from '../../rules/catalogue/backgrounds';
import type { RaceDefinition } from '../../rules/catalogue/races';
import { customBackgrounds, customRaces, pickLibrarySpell, type FetchedSpell, type InnateSpellRef } from '../../rules/builder';

export interface CustomContent {
  races: RaceDefinition[];
  backgrounds: BackgroundDefinition[];
}

export function useCustomContent(): CustomContent {
  const [content, setContent] = useState<CustomContent>({ races: [], backgrounds: [] });
  useEffect(() => {
    const controller = new AbortController();
    const { signal } = controller;
    void Promise.all([listHomebrew('races', { signal }), listHomebrew('backgrounds', { signal })]).then(([races, backgrounds]) => {
      if (signal.aborted) return;
      setContent({
        races: races.ok ? customRaces(races.data) : [],
        backgrounds: backgrounds.ok ? customBackgrounds(backgrounds.data) : [],
      });
    });
    return () => controller.abort();
  }, []);
  return content;
}

/** The library records of the references, one search each. */
export async function fetchInnateSpells(refs: readonly InnateSpellRef[]): Promise<FetchedSpell[]> {
  const found = await Promise.all(
    refs.map(async (ref) => {
      const result = await listSpellLibrary({ search: ref.name });
      const spell = result.ok ? pickLibrarySpell(ref, result.data) : undefined;
      if (!result.ok) console.warn('race spell fetch failed for', ref.name, result.error);
      return spell ? [{ ref, spell }] : [];
    }),
  );
  return found.flat();
}
