// The two text files as the catalogue reads them: the input is cut at its first NUL byte into
// the question file and the keyword file, then every lookup of every question and keyword runs.
#include "FuzzInput.h"
#include "lib/Pro.h"
#include "platform/Files.h"
#include "system/text/TextManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::text(data, size);
    std::size_t cut = input.find('\0');
    std::string_view quest = input.substr(0, cut);
    std::string_view words = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    const std::filesystem::path installed = fuzz::scratch() / "installed";
    fuzz::writeFile(installed / "textfile" / Pro::QUEST_FILE, quest);
    fuzz::writeFile(installed / "textfile" / Pro::WORDS_FILE, words);
    platform::Files files(fuzz::scratch() / "private", installed);
    TextManager texts(files);
    texts.addFile(Pro::QUEST_FILE);
    texts.addFile(Pro::WORDS_FILE);
    Pro pro(texts);
    pro.onCompleteLoader();

    for (int question = 0; question <= pro.questionLength + 1; ++question) {
        Pro::currentStageNo = question;
        (void)pro.currentStageTitle();
        (void)pro.currentStageIDtext();
        (void)pro.currentStageQustionHonbun();
        (void)pro.currentStageAnswerMessage();
        (void)pro.currentStageMissMessage();
        (void)pro.currentStartHint();
        (void)pro.stageWordCheckForNos();
        (void)pro.getStageID(question);
        (void)pro.getQustionSubTitle(question);
    }
    for (int stage = 0; stage <= Pro::STAGE_LENGTH + 1; ++stage) {
        (void)pro.getStageCnt(stage);
        (void)pro.idToNextStageNo(stage);
        (void)pro.wordText(stage);
    }
    return 0;
}
