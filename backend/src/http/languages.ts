// The known languages over HTTP: the list, and adding a custom one (open to
// players as well as the DM, as the language picker offers it to both).
import express, { type Request, type Response } from 'express';
import { languageName, languageSlug, MAX_CUSTOM_LANGUAGES } from '../content/languages';
import type { Db } from '../store/db';
import { addCustomLanguage, customLanguageCount, languageBySlug, listLanguages } from '../store/languages';

export function languageRoutes({ db }: { db: Db }): express.Router {
  const router = express.Router();

  router.get('/languages', (_req: Request, res: Response) => {
    res.json(listLanguages(db));
  });

  router.post('/languages', (req: Request, res: Response) => {
    const body = languageName(req.body);
    if ('error' in body) {
      res.status(400).json({ error: body.error });
      return;
    }
    const { name } = body;
    const slug = languageSlug(name);
    if (!languageBySlug(db, slug) && customLanguageCount(db) >= MAX_CUSTOM_LANGUAGES) {
      res.status(409).json({ error: `There are already ${MAX_CUSTOM_LANGUAGES} custom languages` });
      return;
    }
    const { language, created } = addCustomLanguage(db, name, slug);
    res.status(created ? 201 : 200).json(language);
  });

  return router;
}
