// The AI endpoints: connection tests (the owner's: they call the address the
// request names), stat block and portrait generation for a DM (the owner may
// name the provider and its address; any other DM uses the stored settings),
// and the player's portrait generator, which only ever uses the stored image
// settings.
import express, { type Request, type Response } from 'express';
import { isPlainObject, toBoolean } from '../../../frontend/shared/coerce';
import { imageProviderReady, readAiSettings, type AiSettings } from '../../../frontend/protocol/ai-settings';
import { AI_NOT_SET_UP, bodyText, imageTargetOf, storedImageTarget, storedTextTarget, textTargetOf, type AiTimeouts } from '../ai/config';
import { CreatureAnswerError, creatureFromAnswer, creatureMessages, readBrief } from '../ai/creature';
import { generateImage, testImage, type ImageRequest, type ImageTarget } from '../ai/images';
import { AiError, redact, type CallLimits } from '../ai/outbound';
import { negativePrompt, portraitPrompt, tidyPrompt } from '../ai/portrait';
import { chat, testText, type TextTarget } from '../ai/text';
import type { OwnerRule } from '../auth/owner';
import type { Logger } from '../log';
import type { AiSettingsStore } from '../store/ai-settings';
import type { Db } from '../store/db';
import { HttpError, handle } from './common';
import { dmGuard, ownerGuard } from './dm-only';

export interface AiRoutesDeps {
  db: Db;
  cookieSecret: Buffer;
  owner: OwnerRule;
  logger: Logger;
  aiSettings: AiSettingsStore;
  timeouts: AiTimeouts;
  /** Portraits players may have generated at once; more are asked to wait. */
  maxPlayerImages?: number;
}

const SLOW_MODEL = 'Try a simpler prompt or a faster model.';
const MAX_PROMPT = 4000;

function jsonBody(req: Request): Record<string, unknown> {
  const body: unknown = req.body;
  if (!isPlainObject(body)) throw new HttpError(400, 'Send a JSON object');
  return body;
}

/** The picture a request asks for, numbers bounded as in the settings. */
function imageRequest(prompt: string, target: ImageTarget, body: { negativePrompt: unknown; allowNsfw: unknown; width: unknown; height: unknown; steps: unknown; cfgScale: unknown }): ImageRequest {
  const sized = readAiSettings({ imageWidth: body.width, imageHeight: body.height, imageSteps: body.steps, imageCfgScale: body.cfgScale });
  return {
    prompt,
    negativePrompt: negativePrompt(target.provider, bodyText(body.negativePrompt, MAX_PROMPT), toBoolean(body.allowNsfw) ?? false),
    width: sized.imageWidth,
    height: sized.imageHeight,
    steps: sized.imageSteps,
    cfgScale: sized.imageCfgScale,
  };
}

export function aiRoutes(deps: AiRoutesDeps): express.Router {
  const { logger, aiSettings, timeouts } = deps;
  const requireDm = dmGuard(deps.db, deps.cookieSecret);
  const requireOwner = ownerGuard(deps.db, deps.cookieSecret, deps.owner);
  const maxPlayerImages = deps.maxPlayerImages ?? 2;
  let playerImagesRunning = 0;
  const router = express.Router();

  /** The client's request ends the outside call when it goes away. */
  function limitsFor(res: Response, timeoutMs: number): CallLimits {
    const controller = new AbortController();
    res.once('close', () => controller.abort());
    return { timeoutMs, signal: controller.signal };
  }

  /** The stored settings, for a DM who is not the owner and so names no address. */
  function storedForDm(): AiSettings {
    const stored = aiSettings.read();
    if (!stored) throw new HttpError(409, AI_NOT_SET_UP);
    return stored;
  }

  const textTarget = (req: Request, body: Record<string, unknown>): TextTarget =>
    deps.owner.isOwner(req) ? textTargetOf(body, aiSettings.read()) : storedTextTarget(storedForDm());

  const imageTarget = (req: Request, body: Record<string, unknown>): ImageTarget =>
    deps.owner.isOwner(req)
      ? imageTargetOf({ provider: body.provider, baseUrl: body.baseUrl, apiKey: body.apiKey, model: body.model }, aiSettings.read())
      : storedImageTarget(storedForDm());

  /** Runs an outside call; its failure becomes the request's status and a clear text, logged without keys. */
  async function outside<T>(what: string, provider: string, secrets: string[], work: () => Promise<T>, slowHint = ''): Promise<T> {
    try {
      return await work();
    } catch (err) {
      if (err instanceof CreatureAnswerError) {
        logger.warn('ai answer unusable', { what, provider, error: err.message });
        throw new HttpError(502, err.message);
      }
      if (!(err instanceof AiError)) throw err;
      const message = redact(err.message, secrets);
      logger.warn('ai call failed', { what, provider, status: err.status, error: message });
      throw new HttpError(err.status, err.status === 504 && slowHint ? `${message}. ${slowHint}` : message);
    }
  }

  router.post(
    '/ai/test',
    handle(async (req, res) => {
      requireOwner(req);
      const target = textTargetOf(jsonBody(req), aiSettings.read());
      const preview = await outside('text test', target.provider, [target.apiKey], () => testText(target, limitsFor(res, timeouts.testMs)));
      res.json({ preview });
    }),
  );

  router.post(
    '/ai/test-image',
    handle(async (req, res) => {
      requireOwner(req);
      const body = jsonBody(req);
      const target = imageTargetOf({ provider: body.provider, baseUrl: body.baseUrl, apiKey: body.apiKey, model: '' }, aiSettings.read());
      const result = await outside('image test', target.provider, [target.apiKey], () => testImage(target, limitsFor(res, timeouts.testMs)));
      res.json(result);
    }),
  );

  router.post(
    '/ai/generate',
    handle(async (req, res) => {
      requireDm(req);
      const body = jsonBody(req);
      const target = textTarget(req, body);
      const brief = readBrief(body.promptData);
      const creature = await outside(
        'stat block',
        target.provider,
        [target.apiKey],
        async () => {
          const answer = await chat(target, creatureMessages(brief), { ...limitsFor(res, timeouts.textMs), temperature: 0.7 });
          return creatureFromAnswer(answer, brief);
        },
        SLOW_MODEL,
      );
      logger.info('stat block generated', { provider: target.provider });
      res.json(creature);
    }),
  );

  router.post(
    '/ai/generate-image',
    handle(async (req, res) => {
      requireDm(req);
      const body = jsonBody(req);
      const target = imageTarget(req, body);
      const raw = bodyText(body.rawPrompt, MAX_PROMPT);
      const prompt = raw
        ? tidyPrompt(raw)
        : portraitPrompt(bodyText(body.promptTemplate, MAX_PROMPT), bodyText(body.name, 200), bodyText(body.appearance, MAX_PROMPT));
      if (!prompt) throw new HttpError(400, 'The prompt is empty');
      const request = imageRequest(prompt, target, {
        negativePrompt: body.negativePrompt,
        allowNsfw: body.allowNsfw,
        width: body.width,
        height: body.height,
        steps: body.steps,
        cfgScale: body.cfgScale,
      });
      const image = await outside('portrait', target.provider, [target.apiKey], () => generateImage(target, request, limitsFor(res, timeouts.imageMs)));
      res.json({ image });
    }),
  );

  const playerImages = (stored: AiSettings | undefined): stored is AiSettings =>
    stored !== undefined && stored.imageEnabled && imageProviderReady(stored);

  router.get(
    '/ai/player-status',
    handle((_req, res) => {
      res.json({ imageEnabled: playerImages(aiSettings.read()) });
    }),
  );

  router.post(
    '/ai/player-generate-image',
    handle(async (req, res) => {
      const body = jsonBody(req);
      const stored = aiSettings.read();
      if (!playerImages(stored)) throw new HttpError(403, 'Portrait generation is not enabled by the DM');
      if (playerImagesRunning >= maxPlayerImages) throw new HttpError(429, 'Another portrait is being drawn; try again in a moment');
      const target: ImageTarget = { provider: stored.imageProvider, baseUrl: stored.imageBaseUrl, apiKey: stored.imageApiKey, model: stored.imageModel };
      const name = bodyText(body.name, 200) || 'Adventurer';
      const prompt = portraitPrompt(stored.imagePromptTemplate, name, bodyText(body.appearance, 1000));
      const request = imageRequest(prompt, target, {
        negativePrompt: stored.imageNegativePrompt,
        allowNsfw: stored.imageAllowNsfw,
        width: stored.imageWidth,
        height: stored.imageHeight,
        steps: stored.imageSteps,
        cfgScale: stored.imageCfgScale,
      });
      playerImagesRunning += 1;
      try {
        const image = await outside('player portrait', target.provider, [target.apiKey], () =>
          generateImage(target, request, limitsFor(res, timeouts.imageMs)),
        );
        res.json({ image });
      } finally {
        playerImagesRunning -= 1;
      }
    }),
  );

  return router;
}
