/*
 * Holds the program's texts in English and Japanese in one table and serves them in two ways: as
 * the complete language file for one language, or as a single text looked up by section and key.
 * Both ways read the same table, so a written file and a direct lookup cannot disagree. Tab labels
 * live in two small tables of their own, where LabelIn picks the language, and the help page is
 * one fixed HTML text. The tables are built on first use and never changed afterwards, so the
 * functions can be called in any order.
 */
#include "skin_texts.h"

#include <vector>

namespace {
// One text in both languages. The table fills the fields by position, so their order here is the
// order of the strings in every row. Two swapped strings still compile and simply show the wrong
// language. A row with only two strings also compiles, but leaves japanese null, and building a
// std::string from a null pointer is undefined behaviour.
struct Entry {
  // Unique within its section, though other sections may use the same key: "title" occurs in
  // save_wizard, upload_wizard and toolkit_demo, among others. It goes into the file in front of
  // the "=", so a key must not contain that sign or a line break.
  const char* key;
  // Also the text used for any Language value other than kJapanese, so it must be filled in for
  // every row.
  const char* english;
  // Plain char text whose bytes are copied to the output without conversion. The compiler
  // therefore has to keep these literals in UTF-8, or the first line of the language file would
  // announce the wrong encoding.
  const char* japanese;
};
using Entries = std::vector<Entry>;

// A named group of entries, written to the language file as one "[name]" block. Lookups need the
// name together with the key, because a key alone is ambiguous: "transparency" appears in
// property, option, caption_panel and shape_panel.
struct Section {
  // Stored without the brackets, which LanguageFileText adds. Callers of LanguageText pass it in
  // this bare form too.
  const char* name;
  // The order here is the order of the lines in the language file. For lookups it would matter
  // only if a key were repeated, since the first match wins.
  Entries entries;
};

// Message box texts: the box's text area holds about four lines of 45
// characters; "@@@" becomes an empty line.
const std::vector<Section>& Sections() {
  // Built on the first call and kept for the whole run; the language guarantees that two threads
  // calling at once still build it only once. Texts are stored raw, so the code that shows them
  // has to handle the marks. Where a text has %d, both languages need the same number in the same
  // order: reading_picture takes the current picture first, then the total. Not every text is a
  // format string, though: transparency_range contains a bare percent sign. The pop_menu keys are
  // also the item texts of the menu resources, so a renamed key has to change there as well.
  static const std::vector<Section> sections = {
      {"str_txt",
       {{"movie_file", "Movie files", "動画ファイル"},
        {"image_file", "Picture files", "画像ファイル"},
        {"bgm_file", "Music files", "音楽ファイル"},
        {"project_file", "Vistrel projects", "Vistrel プロジェクト"},
        {"trans_file_load", "@@@These files can be played but not searched, so they cannot be trimmed.", "@@@上のファイルは再生できますが、シークできないためカットできません。"},
        {"error_file_load", "@@@These files could not be opened.", "@@@上のファイルを開けませんでした。"},
        {"error_project_load_clip", "@@@These clips of the project were replaced because their files are missing or cannot be used.", "@@@ファイルが見つからないか使用できないため、上のクリップを置き換えました。"},
        {"error_project_load_effect", "@@@The effects of these clips are not installed: each shows the first effect of its kind.", "@@@上のクリップのエフェクトはインストールされていないため、同じ種類の最初のエフェクトで表示します。"},
        {"eft_file", "Effect packages", "エフェクトパッケージ"}}},
      {"pop_menu",
       {{"ID_SLIDER_CUT_START_POS_CHANGE", "Set start here", "ここを開始位置にする"},
        {"ID_SLIDER_CUT_END_POS_CHANGE", "Set end here", "ここを終了位置にする"},
        {"ID_DETAIL_EDIT_PROPERTY", "Properties", "プロパティ"},
        {"ID_DETAIL_EDIT_CLIP_COPY", "Copy", "コピー"},
        {"ID_DETAIL_EDIT_CLIP_PASTE", "Paste", "貼り付け"},
        {"ID_DETAIL_EDIT_DELETE_CLIP", "Delete clip", "クリップを削除"},
        {"ID_DETAIL_EDIT_DELETE_GROUP", "Delete", "削除"},
        {"ID_DETAIL_EDIT_DELETE_PREMIER", "All video clips", "すべての動画クリップ"},
        {"ID_DETAIL_EDIT_DELETE_TRANS", "All transitions", "すべてのトランジション"},
        {"ID_DETAIL_EDIT_DELETE_IMAGE", "All image decorations", "すべての画像装飾"},
        {"ID_DETAIL_EDIT_DELETE_TEXT", "All captions", "すべての字幕"},
        {"ID_DETAIL_EDIT_DELETE_BGM", "All music", "すべての音楽"},
        {"ID_DETAIL_EDIT_DELETE_ALL", "Everything", "すべて"},
        {"ID_BASE_EDIT_PROPERTY", "Properties", "プロパティ"},
        {"ID_BASE_EDIT_CLIP_COPY", "Copy", "コピー"},
        {"ID_BASE_EDIT_CLIP_PASTE", "Paste", "貼り付け"},
        {"ID_BASE_EDIT_DELETE_CLIP", "Delete clip", "クリップを削除"},
        {"ID_BASE_EDIT_DELETE_TRANS", "Delete transition", "トランジションを削除"},
        {"ID_BASE_EDIT_DELETE_ALL", "Delete everything", "すべて削除"},
        {"ID_LIST_CTRL_PROPERTY", "Properties", "プロパティ"},
        {"ID_LIST_CTRL_DELETE_CLIP", "Remove from list", "リストから削除"},
        {"ID_LIST_CTRL_DELETE_ALL", "Clear the list", "リストを空にする"}}},
      {"pop_msg",
       {{"update", "A new version of Vistrel is ready.@@@Vistrel restarts to finish the update.", "新しいバージョンの Vistrel を利用できます。@@@更新を完了するため再起動します。"},
        {"unusual", "Vistrel was not closed properly last time.@@@Your settings were restored.", "前回 Vistrel が正しく終了しませんでした。@@@設定を復元しました。"},
        {"exit", "Do you want to quit Vistrel?", "Vistrel を終了しますか？"},
        {"save_load", "The current project has unsaved changes.@@@Save them before opening another project?", "現在のプロジェクトは保存されていません。@@@別のプロジェクトを開く前に保存しますか？"},
        {"save_exit", "The project has unsaved changes.@@@Save them before quitting?", "プロジェクトは保存されていません。@@@終了する前に保存しますか？"},
        {"save_cancel", "Saving the video was cancelled.", "動画の保存を中止しました。"},
        {"new_clip", "Start a new project? Clips that are not saved will be removed.", "新しいプロジェクトを始めますか？保存していないクリップは削除されます。"},
        {"none_source", "There is nothing to save yet.@@@Add a movie, photo or music file first.", "保存する内容がまだありません。@@@動画、写真または音楽ファイルを追加してください。"},
        {"over_source_zelvano", "This video is longer than 30 minutes, more than Zelvano usually takes.@@@Upload it anyway?", "この動画は 30 分を超えており、Zelvano では受け付けられないことがあります。@@@アップロードしますか？"},
        {"over_source_youtube", "This video is too long for YouTube.@@@Shorten it and try again.", "この動画は YouTube には長すぎます。@@@短くしてからもう一度お試しください。"},
        {"non_title", "Please enter a title for the video.", "動画のタイトルを入力してください。"},
        {"non_description", "Please enter a description for the video.", "動画の説明を入力してください。"},
        {"non_tag", "Please enter at least one tag.", "タグを一つ以上入力してください。"},
        {"upload_complete", "Your video was uploaded.", "動画をアップロードしました。"},
        {"upload_complete_kestavo", "Your video was uploaded to Kestavo.@@@It appears after the site has processed it.", "Kestavo に動画をアップロードしました。@@@サイトでの処理後に公開されます。"},
        {"upload_complete_zelvano", "Your video was uploaded to Zelvano.@@@It appears after the site has processed it.", "Zelvano に動画をアップロードしました。@@@サイトでの処理後に公開されます。"},
        {"upload_cancel", "The upload was cancelled.@@@Nothing was published.", "アップロードを中止しました。@@@何も公開されていません。"},
        {"upload_error", "The upload failed.", "アップロードに失敗しました。"},
        {"upload_id_miss", "Please enter your user ID.", "ユーザー ID を入力してください。"},
        {"upload_pass_miss", "Please enter your password.", "パスワードを入力してください。"},
        {"login_http_shut_error", "The portal did not answer.@@@Check the internet connection and try again.", "ポータルから応答がありません。@@@インターネット接続を確認してもう一度お試しください。"},
        {"upload_idpass_error", "The user ID or password is not correct.", "ユーザー ID またはパスワードが正しくありません。"},
        {"upload_internet_error", "No internet connection is available.", "インターネットに接続できません。"},
        {"upload_server_error", "The portal reported an error.@@@Please try again later.", "ポータルでエラーが発生しました。@@@しばらくしてからもう一度お試しください。"},
        {"upload_unusual_error", "An unexpected error stopped the upload.", "予期しないエラーでアップロードが止まりました。"},
        {"upload_non_coategory", "Please choose a category.", "カテゴリを選んでください。"},
        {"upload_id_error", "This user ID is not registered.", "このユーザー ID は登録されていません。"},
        {"upload_pass_error", "The password is not correct.", "パスワードが正しくありません。"},
        {"upload_stop_id_error", "This account is suspended.@@@Please contact the portal.", "このアカウントは停止されています。@@@ポータルにお問い合わせください。"},
        {"error_re_install", "Vistrel is not installed completely.@@@Please install it again.", "Vistrel のインストールが完全ではありません。@@@もう一度インストールしてください。"},
        {"error_exit", "Vistrel could not start its media services and will close.", "メディア機能を開始できないため、Vistrel を終了します。"},
        {"efl_m_ver_error", "This effect package needs a newer version of Vistrel.", "このエフェクトパッケージには新しいバージョンの Vistrel が必要です。"},
        {"efl_app_error", "This effect package belongs to another program.", "このエフェクトパッケージは別のプログラム用です。"},
        {"efl_load_error", "The effect package could not be read.", "エフェクトパッケージを読み込めませんでした。"},
        {"efl_already", "This effect package is installed already.", "このエフェクトパッケージはインストール済みです。"},
        {"efl_file_make_error", "The effect files could not be written.", "エフェクトファイルを書き込めませんでした。"},
        {"project_file_save_error", "The project could not be saved.", "プロジェクトを保存できませんでした。"},
        {"project_file_load_error", "The project could not be opened.", "プロジェクトを開けませんでした。"},
        {"stipulation_agree", "Please read and accept the terms of use first.", "先に利用規約を読んで同意してください。"},
        {"clip_minimum_cut_time", "The marked range is too short.@@@seconds is the shortest clip.", "選択した範囲が短すぎます。@@@秒が最短のクリップです。"}}},
      {"btn_tooltip_info",
       {{"main_btn_save", "Save or export the video", "動画を保存・書き出し"},
        {"main_btn_option", "Options", "オプション"},
        {"main_btn_load", "Open movies, photos, music or a project", "動画・写真・音楽・プロジェクトを開く"},
        {"main_btn_eft_link", "Get more effects", "エフェクトを入手"},
        {"main_btn_eft_pop", "Install an effect package", "エフェクトパッケージをインストール"},
        {"main_hbtn_file", "Media files", "メディアファイル"},
        {"main_hbtn_trans", "Transitions", "トランジション"},
        {"main_hbtn_image", "Image decorations", "画像装飾"},
        {"main_hbtn_text", "Captions", "字幕"},
        {"main_hbtn_title", "Titles", "タイトル"},
        {"media_view_btn_clip", "Cut the marked range as a new clip", "選択範囲を新しいクリップにする"},
        {"main_tab_edit_detail", "Timeline", "タイムライン"},
        {"main_tab_edit_base", "Storyboard", "ストーリーボード"},
        {"edit_btn_project_load", "Open a project", "プロジェクトを開く"},
        {"edit_btn_project_save", "Save the project", "プロジェクトを保存"},
        {"edit_btn_zoom_in", "Zoom in", "拡大"},
        {"edit_btn_zoom_out", "Zoom out", "縮小"},
        {"edit_detail_cbtn_eye_trans", "Show or hide transitions", "トランジションの表示・非表示"},
        {"edit_detail_cbtn_eye_image", "Show or hide image decorations", "画像装飾の表示・非表示"},
        {"edit_detail_cbtn_eye_text", "Show or hide captions", "字幕の表示・非表示"},
        {"edit_detail_cbtn_eye_bgm", "Play or mute the music", "音楽の再生・ミュート"},
        {"pop_save_file_save_info_btn_file_find", "Choose where to save", "保存先を選ぶ"},
        {"media_view_btn_play", "Play", "再生"},
        {"media_view_btn_stop", "Stop", "停止"},
        {"media_view_btn_pre", "Step back", "前へ"},
        {"media_view_btn_next", "Step forward", "次へ"},
        {"media_view_btn_volume", "Volume", "音量"}}},
      {"main_msg",
       {{"export_failed", "The video could not be saved.", "動画を保存できませんでした。"},
        {"save_failed_clip", "This clip could not be written:", "書き込めなかったクリップ:"},
        {"power_off", "Vistrel closes and the computer powers off.@@@Do you want to go on?", "Vistrel を終了し、コンピューターの電源を切ります。@@@続けますか？"}}},
      {"property",
       {{"group_cut", "Cut", "カット"},
        {"group_look", "Look", "見た目"},
        {"start", "Start", "開始"},
        {"end", "End", "終了"},
        {"duration", "Length", "長さ"},
        {"volume", "Volume", "音量"},
        {"track_time", "Starts at", "開始位置"},
        {"effect_type", "Effect", "エフェクト"},
        {"opacity", "Opacity", "不透明度"},
        {"group_effect", "Effect", "エフェクト"},
        {"group_time", "Time", "時間"},
        {"effect_class", "Kind", "種類"},
        {"transparency", "Transparency", "透明度"},
        {"font_type", "Font", "フォント"},
        {"font_size", "Size", "サイズ"},
        {"group_text", "Text", "テキスト"},
        {"text_style", "Style and colours", "スタイルと色"},
        {"text_input", "Text", "文字"},
        {"text_input_lines", "Text (Ctrl+Enter: new line)", "文字 (改行は Ctrl+Enter)"},
        {"group_place", "Place (drag the mark)", "位置 (マークをドラッグ)"},
        {"location", "Location", "位置"},
        {"top", "Top", "上"},
        {"centre", "Centre", "中央"},
        {"bottom", "Bottom", "下"},
        {"line1", "Line 1", "1 行目"},
        {"line2", "Line 2", "2 行目"},
        {"too_long", "A caption holds at most %d characters.@@@The rest of the text was left out.", "字幕は %d 文字までです。@@@残りの文字は入力されませんでした。"}}},
      {"property_msg",
       {{"time_invalid", "This time is not valid: type digits only, up to 59 (hundredths up to 99).", "時間が正しくありません。数字だけを 59 まで (1/100 秒は 99 まで) 入力してください。"},
        {"field_start", "Start", "開始"},
        {"field_end", "End", "終了"},
        {"field_duration", "Length", "長さ"},
        {"field_track_time", "Starts at", "開始位置"},
        {"source_missing", "The clip's file can no longer be found, so its times cannot be changed.", "クリップのファイルが見つからないため、時間を変更できません。"},
        {"start_after_end", "The start must come before the end.", "開始は終了より前にしてください。"},
        {"past_source", "The end is after the end of the file. The file lasts", "終了がファイルの終わりより後です。ファイルの長さ"},
        {"cut_too_short", "The cut is too short. It must last at least", "カットが短すぎます。最短の長さ"},
        {"photo_length", "A photo lasts from", "写真の長さの範囲"},
        {"no_room_for_transitions", "This length leaves no room for the transitions on the timeline around the clip.", "この長さでは、クリップの前後のトランジションが入りません。"},
        {"trans_length_range", "A transition's length must lie in this range:", "トランジションの長さは次の範囲で指定してください:"},
        {"trans_length_neighbours", "This transition is too long for the clips beside it.@@@The longest that fits here:", "このトランジションは前後のクリップに対して長すぎます。@@@ここに入る最長の長さ:"},
        {"trans_no_room", "The clips beside this transition are too short for any longer transition.@@@Nothing was changed.", "前後のクリップが短いため、これより長いトランジションは入りません。@@@何も変更していません。"},
        {"image_length_range", "An image decoration's length must lie in this range:", "画像装飾の長さは次の範囲で指定してください:"},
        {"image_kind_missing", "Please choose a kind of decoration.", "装飾の種類を選んでください。"},
        {"image_kind_empty", "No effect of this kind is installed.@@@Please choose another kind.", "この種類のエフェクトはインストールされていません。@@@別の種類を選んでください。"},
        {"image_effect_missing", "The effect of this decoration is not installed.@@@Please choose an effect from the list.", "この装飾のエフェクトはインストールされていません。@@@一覧からエフェクトを選んでください。"}}},
      {"save_wizard",
       {{"title", "Save the video", "動画の保存"},
        {"group_format", "File", "ファイル"},
        {"format", "Format", "形式"},
        {"group_video", "Video", "映像"},
        {"frame_size", "Frame size", "画面サイズ"},
        {"frame_rate", "Frames per second", "フレームレート"},
        {"key_frame", "Key frame every (s)", "キーフレーム間隔 (秒)"},
        {"video_bitrate", "Video bit rate", "映像ビットレート"},
        {"group_audio", "Sound", "音声"},
        {"audio_bitrate", "Sound bit rate", "音声ビットレート"},
        {"file", "Save as", "保存先"},
        {"finish_caption", "When the video is saved", "保存が終わったら"},
        {"progress", "Saving", "保存中"},
        {"done", "Done", "完了"},
        {"remaining", "Time left", "残り時間"}}},
      {"upload_wizard",
       {{"title", "Upload the video", "動画のアップロード"},
        {"zelvano_login_intro", "Log in to Zelvano to upload your video.", "動画をアップロードするには Zelvano にログインしてください。"},
        {"id", "User ID", "ユーザー ID"},
        {"password", "Password", "パスワード"},
        {"id_save", "Stay logged in", "ログイン状態を保持"},
        {"public", "Public", "公開"},
        {"forgot", "Forgot your ID or password?", "ID またはパスワードをお忘れですか？"},
        {"no_account", "No Zelvano account yet?", "Zelvano のアカウントをお持ちでない方"},
        {"zelvano_info_intro", "Describe your video for Zelvano.", "Zelvano に載せる動画の情報を入力してください。"},
        {"file", "File", "ファイル"},
        {"video_title", "Title", "タイトル"},
        {"description", "Description", "説明"},
        {"tags", "Tags", "タグ"},
        {"category", "Category", "カテゴリ"},
        {"folder", "Folder", "フォルダ"},
        {"scope", "Who can watch", "公開範囲"},
        {"adult", "19+", "19歳以上"},
        {"scrap", "Allow scraps", "スクラップを許可"},
        {"link", "Allow links", "リンクを許可"},
        {"kestavo_login_intro", "Log in to Kestavo to upload your video.", "動画をアップロードするには Kestavo にログインしてください。"},
        {"kestavo_no_account", "No Kestavo account yet?", "Kestavo のアカウントをお持ちでない方"},
        {"kestavo_info_intro", "Describe your video for Kestavo.", "Kestavo に載せる動画の情報を入力してください。"},
        {"picture_size", "Picture", "画質"},
        {"picture_normal", "NORMAL", "標準"},
        {"picture_hd", "HD", "HD"},
        {"viewer_level", "Who can watch", "視聴できる人"},
        {"kestavo_refused", "Kestavo did not accept the video.", "Kestavo が動画を受け付けませんでした。"},
        {"finish_caption", "When the video is uploaded", "アップロードが終わったら"},
        {"finish_close", "Close", "閉じる"},
        {"finish_quit", "Quit Vistrel", "Vistrel を終了"},
        {"finish_power_off", "Power off", "電源を切る"},
        {"fail_no_result", "The portal did not accept the uploaded file.", "ポータルがアップロードしたファイルを受け付けませんでした。"},
        {"fail_no_file_name", "The portal did not name the uploaded file.", "ポータルがアップロードしたファイルの名前を返しませんでした。"},
        {"fail_no_post_result", "The portal did not answer the video's description.", "ポータルが動画の説明に応答しませんでした。"},
        {"fail_post_not_understood", "The portal's answer to the video's description could not be understood.", "動画の説明に対するポータルの応答を理解できませんでした。"},
        {"fail_choice", "The chosen folder or category is not one the portal offered.", "選んだフォルダまたはカテゴリはポータルが示したものではありません。"},
        {"fail_not_started", "The upload could not start.@@@Check the connection and try again.", "アップロードを開始できませんでした。@@@接続を確認してもう一度お試しください。"},
        {"youtube_user", "User name", "ユーザー名"},
        {"youtube_login_intro", "Log in to YouTube to upload your video.", "動画をアップロードするには YouTube にログインしてください。"},
        {"youtube_info_intro", "Describe your video for YouTube.", "YouTube に載せる動画の情報を入力してください。"},
        {"youtube_privacy", "Who can watch", "公開設定"},
        {"youtube_public_note", "Public: anyone can find and watch it.", "公開: だれでも検索して見られます。"},
        {"youtube_private_note", "Private: only you can watch it.", "非公開: 自分だけが見られます。"},
        {"youtube_agree", "I agree to the site's terms of use.", "サイトの利用規約に同意します。"},
        {"youtube_terms", "Terms of use", "利用規約"},
        {"youtube_fail_result", "The site did not accept the uploaded video.", "サイトがアップロードした動画を受け付けませんでした。"},
        {"youtube_fail_connection", "The connection to the site was lost.", "サイトとの接続が切れました。"}}},
      {"pop_eft_link",
       {{"description", "Find more effects and music for your videos.", "動画のためのエフェクトと音楽を探せます。"},
        {"effects", "Effects", "エフェクト"},
        {"music", "Music", "音楽"},
        {"effects_tip", "Open the effect shop in the web browser", "エフェクトショップをブラウザで開く"},
        {"music_tip", "Open the music shop in the web browser", "ミュージックショップをブラウザで開く"}}},
      {"pop_eft_declare",
       {{"load", "Install an effect package", "エフェクトパッケージのインストール"},
        {"package", "Package", "パッケージ"},
        {"file_name", "Name", "名前"},
        {"file_size", "Size", "サイズ"},
        {"effect_name", "Effect", "エフェクト"},
        {"open_tip", "Choose an effect package file", "エフェクトパッケージを選ぶ"},
        {"reading", "Reading the package...", "パッケージを読み込み中..."},
        {"reading_picture", "Reading picture %d of %d", "画像 %d / %d を読み込み中"}}},
      {"pop_color_select", {{"title", "Colour", "色"}}},
      {"option",
       {{"photo_duration", "Photo length (s)", "写真の長さ (秒)"},
        {"text_duration", "Caption length (s)", "字幕の長さ (秒)"},
        {"image_duration", "Image decoration length (s)", "画像装飾の長さ (秒)"},
        {"trans_duration", "Transition length (s)", "トランジションの長さ (秒)"},
        {"title_duration", "Title length (s)", "タイトルの長さ (秒)"},
        {"graduation", "Timeline graduation (pixels per second)", "タイムラインの目盛り (1 秒あたりのピクセル)"},
        {"move_unit", "Move step of the arrow keys (s)", "矢印キーの移動量 (秒)"},
        {"logo_group", "Logo", "ロゴ"},
        {"logo_description", "This edition lays its own logo over the video.", "このエディションでは動画に専用のロゴが入ります。"},
        {"transparency", "Transparency", "透明度"},
        {"transparency_range", "0 - 100 %", "0 - 100 %"}}},
      {"pop_balloon_tail", {{"title", "Balloon tail", "吹き出しの向き"}}},
      {"caption_panel",
       {{"font", "Font", "フォント"},
        {"size", "Size", "サイズ"},
        {"style", "Style", "スタイル"},
        {"opacity", "Box transparency", "背景の透明度"},
        {"transparency", "Transparency", "透明度"},
        {"position", "Position", "位置"},
        {"line1", "Line 1", "1 行目"},
        {"line2", "Line 2", "2 行目"},
        {"too_long", "A caption holds at most %d characters.@@@The rest of the text was left out.", "字幕は %d 文字までです。@@@残りの文字は入力されませんでした。"}}},
      {"shape_panel",
       {{"transparency", "Transparency", "透明度"},
        {"speed", "Speed", "速度"},
        {"rotate", "ROTATE", "回転"},
        {"invert", "INVERT", "反転"},
        {"paid", "PAID", "ペイド"},
        {"scale_x", "SCALE X", "横に伸縮"},
        {"scale_y", "SCALE Y", "縦に伸縮"},
        {"scale_half", "SCALE HALF", "半分に伸縮"}}},
      {"toolkit_demo",
       {{"title", "Toolkit controls", "ツールキットのコントロール"},
        {"caption", "Caption text", "字幕テキスト"},
        {"duration", "Duration (s)", "長さ (秒)"},
        {"font", "Font", "フォント"},
        {"group", "Picture", "画像"},
        {"bold", "Bold", "太字"},
        {"shadow", "Shadow", "影"},
        {"link", "Project home page", "プロジェクトのホームページ"},
        {"open", "Open...", "開く..."},
        {"start", "Start", "開始"},
        {"no_file", "No file chosen", "ファイル未選択"}}},
      {"kestavo",
       {{"total_looker", "Everyone", "すべての視聴者"},
        {"join_looker", "Members", "会員"},
        {"great_looker", "Trusted members", "優良会員"},
        {"special_looker", "Special members", "特別会員"}}},
  };
  // Handed out by reference, so a lookup does not copy the whole table. The reference stays good
  // until static objects are destroyed at program exit.
  return sections;
}
}  // namespace

// Writes the whole table as text in the INI manner, with one "key=text" line per entry, and picks
// the language separately for each entry. Nothing is escaped: a line break inside a text would
// split its line in two, which is why breaks are stored as "@@@". The result is only returned as a
// string; storing it is up to the caller, who should keep the bytes as they are, since they are
// meant to be UTF-8.
std::string LanguageFileText(Language language) {
  // The leading semicolon makes this a comment line in the INI manner. It stands before the first
  // section, so it belongs to none of them.
  std::string out = "; Vistrel language texts (UTF-8). \"@@@\" marks a line break.\n";
  // Sections come out in table order, so the same table and language give the same bytes on each
  // call and two generated files can be compared directly.
  for (const Section& s : Sections()) {
    // The leading line break puts an empty line before every section, including the first one
    // after the header line. For pop_color_select in English the block reads "[pop_color_select]"
    // and then "title=Colour". The std::string around the name is needed because two plain char
    // pointers cannot be joined with +.
    out += "\n[" + std::string(s.name) + "]\n";
    // The key is wrapped in std::string for the same reason as the section name. The parentheses
    // around the choice of language must stay, because + binds tighter than both == and ?: and
    // would otherwise pull the key into the comparison. Each line ends in a single line feed,
    // including the last one of the file.
    for (const Entry& e : s.entries)
      out += std::string(e.key) + "=" + (language == Language::kJapanese ? e.japanese : e.english) + "\n";
  }
  // Ends with the last entry's line feed and no extra empty line, as the empty lines stand before
  // the sections and not after them.
  return out;
}

// Finds one text by walking the table from the start, so it needs no language file on disk.
// Section and key must match exactly, including upper and lower case. The text comes back as a
// copy the caller owns, with "@@@" and %d still in it. For example, "option" with "graduation"
// skips the sections before option, passes over the five length entries and returns the timeline
// graduation text.
std::string LanguageText(const std::string& section, const std::string& key, Language language) {
  // A linear search on each call. That is cheap for a table of this size, but a caller needing the
  // same text many times can keep the returned string.
  for (const Section& s : Sections()) {
    // Compares characters and not addresses, because section is a std::string. Leaving out this
    // test would let a key from an earlier section win: "transparency" for option would then be
    // answered from property.
    if (section != s.name) continue;
    // Returns at the first matching key, so a second entry with the same key in this section would
    // never be found here, although LanguageFileText would write both. If no key matches, the
    // outer loop carries on and the remaining sections fail the name test.
    for (const Entry& e : s.entries)
      if (key == e.key) return language == Language::kJapanese ? e.japanese : e.english;
  }
  // Reached for an unknown section as well as for an unknown key. No text in the table is empty,
  // so an empty result tells the caller that the pair was not found, but not which half of it was
  // wrong.
  return {};
}

// Labels for the tabs of the lists. Each row gives a file name, the English label and the Japanese
// label. These texts are separate from the section table, so LanguageFileText does not write them
// and LanguageText cannot find them.
const std::vector<TabLabel>& ListTabLabels() {
  // Tell rows apart by file name and not by label: "Basic" stands for both main_tab_text_base.kub
  // and main_tab_image_base.kub. The rows are filled by position, so a new one must keep the order
  // of file name, English, Japanese.
  static const std::vector<TabLabel> labels = {
      {"main_tab_file_movie.kub", "Movies", "動画"},
      {"main_tab_file_photo.kub", "Photos", "写真"},
      {"main_tab_file_bgm.kub", "Music", "音楽"},
      {"main_tab_text_base.kub", "Basic", "基本"},
      {"main_tab_text_title.kub", "Headings", "見出し"},
      {"main_tab_text_news.kub", "News", "ニュース"},
      {"main_tab_text_balloon.kub", "Balloons", "吹き出し"},
      {"main_tab_text_action.kub", "Action", "アクション"},
      {"main_tab_image_base.kub", "Basic", "基本"},
      {"main_tab_image_frame.kub", "Frames", "フレーム"},
      {"main_tab_image_ani.kub", "Animated", "アニメ"},
      {"main_tab_image_shape.kub", "Shapes", "図形"},
      {"main_tab_trans.kub", "Transitions", "トランジション"},
      {"main_tab_title_opening.kub", "Opening", "オープニング"},
      {"main_tab_title_ending.kub", "Ending", "エンディング"},
  };
  // The same unchanging table on every call, so references and pointers to its rows stay good
  // until static objects are destroyed at exit.
  return labels;
}

// Labels for the timeline and storyboard tabs, in the same row layout as ListTabLabels, so LabelIn
// works on the rows of both tables.
const std::vector<TabLabel>& EditTabLabels() {
  // The file names end in upper-case .KUB here but in lower-case .kub in ListTabLabels, which
  // matters wherever names are compared or opened with regard to case. The label texts repeat the
  // tooltips main_tab_edit_detail and main_tab_edit_base in btn_tooltip_info, so a change of
  // wording has to be made in both places.
  static const std::vector<TabLabel> labels = {
      {"main_tab_edit_detail.KUB", "Timeline", "タイムライン"},
      {"main_tab_edit_base.KUB", "Storyboard", "ストーリーボード"},
  };
  // Shared and read-only like the other tables; a caller that wants different rows has to work on
  // its own copy.
  return labels;
}

// Picks a tab label by the same rule the section table follows, with English for everything except
// kJapanese, so tabs and other texts switch language together. For the row of
// main_tab_file_bgm.kub it gives "音楽" in Japanese and "Music" otherwise.
const char* LabelIn(const TabLabel& label, Language language) {
  // Returns the label's own text without copying it. For rows of the two tables above it can be
  // kept for the whole run.
  return language == Language::kJapanese ? label.japanese : label.english;
}

// Returns the complete help page as HTML. It takes no Language and is in English only, so a
// Japanese setup gets the same page. The key list is typed by hand and not derived from any key
// table, so it has to be edited whenever a shortcut or the layout of the main window changes.
std::string HelpPageText() {
  // A raw string, so quotes and line breaks stand in it as they are, without backslashes. The
  // doctype follows the opening parenthesis directly because a line break there would become the
  // first character of the page. The text ends at the first closing parenthesis followed by a
  // double quote, so that pair must not appear inside the page unless the literal gets a delimiter
  // of its own.
  return R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Vistrel help</title></head>
<body>
<h1>Vistrel</h1>
<p>The top row holds Save, Options and Open, the effect shop and the package
install, and the five buttons that switch the lists on the right: media,
transitions, images, captions and titles. The preview sits on the left, the
timeline and the storyboard along the bottom.</p>
<h2>Keys</h2>
<table>
<tr><td>Space</td><td>play or pause the preview (Ctrl: stop)</td></tr>
<tr><td>Left, Right</td><td>step back or forward (Ctrl: previous or next)</td></tr>
<tr><td>Page Up, Page Down</td><td>zoom the timeline out or in</td></tr>
<tr><td>Ctrl+C, Ctrl+V, Delete</td><td>copy, paste or delete the selected clip</td></tr>
<tr><td>Ctrl+O, Ctrl+S</td><td>open or save a project</td></tr>
<tr><td>M</td><td>mute the preview</td></tr>
<tr><td>F1 to F4</td><td>help, save, options, open</td></tr>
<tr><td>F5 to F9</td><td>media, transitions, images, captions, titles</td></tr>
<tr><td>F10, F11</td><td>timeline, storyboard</td></tr>
</table>
</body></html>
)";
}
