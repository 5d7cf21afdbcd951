/*
 * Holds the screen-sharing texts of all interface languages in one constant table and finds the
 * row for a language. Rows carry no language tag that the code can read: a row belongs to a
 * language only because it has the same index as that language in kKorvelLocales. Both lookups
 * walk that list, one comparing the locale itself and the other the AppStrings object that belongs
 * to it, and use the index of the match on kStrings. They return references into the table, which
 * is never changed or freed, so callers may keep them.
 */
#include "picker/src/l10n/screen_access_strings.h"

#include <cstddef>

namespace dapplet {

namespace {

// In the order of kKorvelLocales.
constexpr ScreenAccessStrings kStrings[] = {
    // en
    {"Press Space to pick the colour under the cursor.",
     "On this desktop the colour follows the cursor only over this window and other X11 windows.",
     "Screen sharing was refused.", "Screen sharing has ended.",
     "This desktop does not offer screen sharing.", "The desktop could not start screen sharing.",
     "Ask again", "Pick colour"},
    // ru
    {"Нажмите Space, чтобы взять цвет под курсором.",
     "На этом рабочем столе цвет следует за курсором только над этим окном и другими окнами X11.",
     "В доступе к экрану отказано.", "Доступ к экрану прекращён.",
     "Этот рабочий стол не предоставляет доступ к экрану.",
     "Рабочему столу не удалось открыть доступ к экрану.", "Запросить снова", "Взять цвет"},
    // id
    {"Tekan Spasi untuk mengambil warna di bawah kursor.",
     "Di desktop ini warna mengikuti kursor hanya di atas jendela ini dan jendela X11 lainnya.",
     "Berbagi layar ditolak.", "Berbagi layar telah berakhir.",
     "Desktop ini tidak menyediakan berbagi layar.", "Desktop tidak dapat memulai berbagi layar.",
     "Minta lagi", "Ambil warna"},
    // cs
    {"Stiskněte mezerník a barvu pod kurzorem odeberte.",
     "Na této ploše barva sleduje kurzor jen nad tímto oknem a dalšími okny X11.",
     "Sdílení obrazovky bylo odmítnuto.", "Sdílení obrazovky skončilo.",
     "Tato plocha sdílení obrazovky nenabízí.", "Plocha nedokázala spustit sdílení obrazovky.",
     "Požádat znovu", "Odebrat barvu"},
    // de
    {"Drücken Sie die Leertaste, um die Farbe unter dem Cursor aufzunehmen.",
     "Auf diesem Desktop folgt die Farbe dem Cursor nur über diesem Fenster und anderen "
     "X11-Fenstern.",
     "Die Bildschirmfreigabe wurde abgelehnt.", "Die Bildschirmfreigabe wurde beendet.",
     "Dieser Desktop bietet keine Bildschirmfreigabe an.",
     "Der Desktop konnte die Bildschirmfreigabe nicht starten.", "Erneut anfragen",
     "Farbe aufnehmen"},
    // es
    {"Pulsa Espacio para capturar el color bajo el cursor.",
     "En este escritorio el color sigue al cursor solo sobre esta ventana y otras ventanas X11.",
     "Se rechazó compartir la pantalla.", "Se dejó de compartir la pantalla.",
     "Este escritorio no ofrece compartir la pantalla.",
     "El escritorio no pudo empezar a compartir la pantalla.", "Volver a pedir", "Capturar color"},
    // fr
    {"Appuyez sur Espace pour prélever la couleur sous le curseur.",
     "Sur ce bureau, la couleur ne suit le curseur qu’au-dessus de cette fenêtre et des autres "
     "fenêtres X11.",
     "Le partage d’écran a été refusé.", "Le partage d’écran a pris fin.",
     "Ce bureau ne propose pas de partage d’écran.",
     "Le bureau n’a pas pu démarrer le partage d’écran.", "Redemander", "Prélever la couleur"},
    // it
    {"Premi Spazio per prelevare il colore sotto il cursore.",
     "Su questo desktop il colore segue il cursore solo sopra questa finestra e le altre finestre "
     "X11.",
     "La condivisione dello schermo è stata rifiutata.",
     "La condivisione dello schermo è terminata.",
     "Questo desktop non offre la condivisione dello schermo.",
     "Il desktop non è riuscito ad avviare la condivisione dello schermo.", "Chiedi di nuovo",
     "Preleva colore"},
    // nl
    {"Druk op de spatiebalk om de kleur onder de cursor op te nemen.",
     "Op dit bureaublad volgt de kleur de cursor alleen boven dit venster en andere X11-vensters.",
     "Schermdelen is geweigerd.", "Schermdelen is beëindigd.",
     "Dit bureaublad biedt geen schermdelen aan.", "Het bureaublad kon schermdelen niet starten.",
     "Opnieuw vragen", "Kleur opnemen"},
    // pl
    {"Naciśnij spację, aby pobrać kolor spod kursora.",
     "Na tym pulpicie kolor podąża za kursorem tylko nad tym oknem i innymi oknami X11.",
     "Odmówiono udostępnienia ekranu.", "Udostępnianie ekranu zostało zakończone.",
     "Ten pulpit nie oferuje udostępniania ekranu.",
     "Pulpit nie mógł uruchomić udostępniania ekranu.", "Poproś ponownie", "Pobierz kolor"},
    // pt
    {"Pressione Espaço para capturar a cor sob o cursor.",
     "Nesta área de trabalho, a cor segue o cursor apenas sobre esta janela e outras janelas X11.",
     "O compartilhamento de tela foi recusado.", "O compartilhamento de tela foi encerrado.",
     "Esta área de trabalho não oferece compartilhamento de tela.",
     "A área de trabalho não conseguiu iniciar o compartilhamento de tela.", "Pedir novamente",
     "Capturar cor"},
    // sv
    {"Tryck på mellanslag för att hämta färgen under markören.",
     "På det här skrivbordet följer färgen markören bara över det här fönstret och andra "
     "X11-fönster.",
     "Skärmdelning nekades.", "Skärmdelningen har avslutats.",
     "Det här skrivbordet erbjuder ingen skärmdelning.",
     "Skrivbordet kunde inte starta skärmdelningen.", "Fråga igen", "Hämta färg"},
    // tr
    {"İmlecin altındaki rengi almak için Boşluk tuşuna basın.",
     "Bu masaüstünde renk, imleci yalnızca bu pencerenin ve diğer X11 pencerelerinin üzerinde "
     "izler.",
     "Ekran paylaşımı reddedildi.", "Ekran paylaşımı sona erdi.",
     "Bu masaüstü ekran paylaşımı sunmuyor.", "Masaüstü ekran paylaşımını başlatamadı.",
     "Yeniden iste", "Renk al"},
    // zh
    {"按空格键即可取光标下的颜色。",
     "在此桌面上，颜色仅在光标位于本窗口或其他 X11 窗口上方时跟随光标。", "屏幕共享被拒绝。",
     "屏幕共享已结束。", "此桌面不提供屏幕共享。", "桌面无法启动屏幕共享。", "重新请求", "取色"},
    // ja
    {"スペースキーを押すと、カーソル下の色を取得します。",
     "このデスクトップでは、色がカーソルに追従するのはこのウィンドウと他の X11 "
     "ウィンドウの上だけです。",
     "画面共有が拒否されました。", "画面共有が終了しました。",
     "このデスクトップは画面共有に対応していません。",
     "デスクトップで画面共有を開始できませんでした。", "もう一度要求", "色を取得"},
    // ko
    {"스페이스 키를 눌러 커서 아래의 색상을 추출하세요.",
     "이 데스크톱에서는 이 창과 다른 X11 창 위에서만 색상이 커서를 따라갑니다.",
     "화면 공유가 거부되었습니다.", "화면 공유가 종료되었습니다.",
     "이 데스크톱은 화면 공유를 제공하지 않습니다.",
     "데스크톱에서 화면 공유를 시작하지 못했습니다.", "다시 요청", "색상 추출"},
};
// Ties the table to the locale list at compile time, because both lookups index kStrings with a
// position from kKorvelLocales and a shorter table would be read past its end. Only the number of
// rows is compared. Two swapped rows still compile and show the wrong language, and a row with a
// text left out compiles too, with its last fields empty, so check order and completeness by hand
// when adding a language.
static_assert(std::size(kStrings) == korvel::kKorvelLocales.size());

}  // namespace

// Searches for the position of the locale instead of using its enum value as an index, so the
// numbering of the enum does not matter, only the order of the list. For example, a locale found
// at index 4 gets the fifth row, the German one.
const ScreenAccessStrings& screenAccessStringsFor(korvel::KorvelLocale locale) {
  for (std::size_t i = 0; i < korvel::kKorvelLocales.size(); ++i) {
    if (korvel::kKorvelLocales[i] == locale) return kStrings[i];
  }
  // Reached for a value that is not in the list. Row 0 is the fallback, so the English row has to
  // stay first.
  return kStrings[0];
}

// Serves callers that hold only the AppStrings they display and not the locale it was chosen for,
// so that both sets of texts come out in the same language.
const ScreenAccessStrings& screenAccessStringsFor(const AppStrings& strings) {
  for (std::size_t i = 0; i < korvel::kKorvelLocales.size(); ++i) {
    // Compares addresses, not contents: the match relies on appStringsFor() returning the same
    // object for a locale at each call. A copy, or an AppStrings made elsewhere, matches nothing
    // even if its texts are equal. If two locales shared one object, the earlier one in the list
    // would win.
    if (&appStringsFor(korvel::kKorvelLocales[i]) == &strings) return kStrings[i];
  }
  // An object that did not come from appStringsFor() ends here and gets the English texts rather
  // than an error.
  return kStrings[0];
}

}  // namespace dapplet
