/*
 * Holds one sentence in sixteen languages as constant data, for tests that need real text in
 * Latin, Cyrillic, Chinese, Japanese and Korean writing. A test walks the table and passes each
 * language code along with its text.
 */
#pragma once

#include <array>
#include <string_view>

namespace engine::testing {

// The picker's hint in its sixteen languages: every script, dash and punctuation mark that
// the product's texts use.
struct Sample {
  // A short code such as "ja", which the layout test copies into the text style.
  std::string_view language;
  // Both views point at string literals, which live as long as the program, so a sample can be
  // copied freely and owns nothing.
  std::string_view text;
};

// The count must match the list. One entry too many does not compile, but one too few leaves a
// sample with empty text, which would fail the layout test for having no glyphs.
inline constexpr std::array<Sample, 16> kPickHints{{
    {"en", "Press Space — or left-click anywhere on the screen — to pick."},
    {"ru", "Нажмите Space — или щёлкните левой кнопкой в любом месте экрана — чтобы взять цвет."},
    {"id", "Tekan Spasi — atau klik kiri di mana saja pada layar — untuk mengambil warna."},
    {"cs",
     "Stiskněte mezerník — nebo klikněte levým tlačítkem kdekoliv na obrazovce — a barvu "
     "odeberte."},
    {"de",
     "Drücken Sie die Leertaste oder klicken Sie mit der linken Maustaste irgendwo auf dem "
     "Bildschirm, um die Farbe aufzunehmen."},
    {"es",
     "Pulsa Espacio — o haz clic con el botón izquierdo en cualquier parte de la pantalla — para "
     "capturar el color."},
    {"fr",
     "Appuyez sur Espace — ou cliquez avec le bouton gauche n’importe où à l’écran — pour prélever "
     "la couleur."},
    {"it",
     "Premi Spazio — oppure fai clic con il pulsante sinistro in qualsiasi punto dello schermo — "
     "per prelevare il colore."},
    {"nl",
     "Druk op de spatiebalk — of klik met de linkermuisknop ergens op het scherm — om de kleur op "
     "te nemen."},
    {"pl",
     "Naciśnij spację — albo kliknij lewym przyciskiem w dowolnym miejscu ekranu —, aby pobrać "
     "kolor."},
    {"pt",
     "Pressione Espaço — ou clique com o botão esquerdo em qualquer lugar da tela — para capturar "
     "a cor."},
    {"sv",
     "Tryck på mellanslag — eller vänsterklicka var som helst på skärmen — för att hämta färgen."},
    {"tr", "Renk almak için Boşluk tuşuna basın — ya da ekranın herhangi bir yerine sol tıklayın."},
    {"zh", "按空格键，或在屏幕任意位置单击鼠标左键，即可取色。"},
    {"ja", "スペースキーを押すか、画面のどこかを左クリックすると色を取得します。"},
    {"ko", "스페이스 키를 누르거나 화면 아무 곳이나 왼쪽 클릭하여 색상을 추출하세요."},
}};

}  // namespace engine::testing
